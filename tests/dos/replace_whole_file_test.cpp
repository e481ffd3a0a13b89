/*
 * Exercises ReplaceWholeFile, which swaps in the complete new content in one call, both with
 * anonymous and with named temporaries. It reports some failures by returning false, but throws
 * RunError when no temporary name is free. Each failure test therefore also checks that the old
 * content is intact and that nothing was added to the directory. The cleanup test depends on
 * process numbers: leftovers of a process that ended go, those of a running one stay.
 */
#include "dos/replace_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "dos/run_error.h"
#include "support/temp_dir.h"

namespace {

std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  DIR* d = opendir(dir.c_str());
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.insert(n);
  }
  closedir(d);
  return names;
}

// A process number that no longer runs: a child that ended and was reaped.
long DeadPid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  // Without the wait the child would remain a zombie and its number would still be in use.
  waitpid(pid, nullptr, 0);
  return pid;
}

// Names the writer will try, in order.
dos::ReplaceOptions Pinned(bool anonymous, std::vector<std::string> parts) {
  // The names go round in a circle, so a list of one gives the same name at each try. The counter
  // is shared by all copies of the callable.
  auto next = std::make_shared<size_t>(0);
  return {.suffix = [parts, next] { return parts[(*next)++ % parts.size()]; }, .anonymous = anonymous};
}

TEST(ReplaceWholeFile, ReplacesTheContentAndLeavesNothingBeside) {
  for (bool anonymous : {true, false}) {
    vt::TempDir dir;
    // The old content is the longer one, so a tail of it would show if the file were overwritten
    // in place without being cut.
    std::string path = dir.Write("DOOR.SYS", "old content, longer than the new\r\n");
    ASSERT_TRUE(dos::ReplaceWholeFile(path, "new\r\n", nullptr, {.anonymous = anonymous}));
    EXPECT_EQ(vt::ReadFile(path), "new\r\n");
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"DOOR.SYS"}) << anonymous;
  }
}

TEST(ReplaceWholeFile, APlantedLinkUnderATemporaryNameLeavesItsTargetAlone) {
  for (bool anonymous : {true, false}) {
    vt::TempDir dir;
    std::string victim = dir.Write("victim", "precious");
    std::string path = dir.Write("node/DOOR.SYS", "old");
    // Links under the first two names the writer will try.
    for (const char* part : {"aaaa", "bbbb"}) {
      std::string planted = dir.File("node/" + dos::TemporaryName("DOOR.SYS", getpid(), part));
      // A relative link is resolved from the directory it lies in, so from node/ this reaches the
      // victim one level up.
      ASSERT_EQ(symlink("../victim", planted.c_str()), 0);
    }
    ASSERT_TRUE(dos::ReplaceWholeFile(path, "new", nullptr, Pinned(anonymous, {"aaaa", "bbbb", "cccc"})));
    EXPECT_EQ(vt::ReadFile(victim), "precious") << anonymous;
    EXPECT_EQ(vt::ReadFile(path), "new");
    struct stat st {};
    // lstat looks at the entry itself; stat would follow a link and report the regular file behind
    // it.
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the drop file is no link";
  }
}

TEST(ReplaceWholeFile, EveryNameTakenIsAnErrorAndChangesNothing) {
  vt::TempDir dir;
  std::string path = dir.Write("DOOR.SYS", "old");
  dir.Write(dos::TemporaryName("DOOR.SYS", getpid(), "same"), "someone's");
  try {
    dos::ReplaceWholeFile(path, "new", nullptr, Pinned(false, {"same"}));
    // Records the failure without leaving the test, so the checks of the directory below still
    // run.
    ADD_FAILURE() << "replaced";
  } catch (const dos::RunError& e) {
    EXPECT_EQ(e.ErrNum, dos::kFileAlreadyExists);
  }
  EXPECT_EQ(vt::ReadFile(path), "old");
  // The two entries are the target and the file that occupies the name.
  EXPECT_EQ(Entries(dir.path()).size(), 2u);
}

TEST(ReplaceWholeFile, LeftoversOfProcessesThatEndedGoWithTheNextWriter) {
  vt::TempDir dir;
  std::string path = dir.Write("DOOR.SYS", "old");
  long dead = DeadPid();
  std::string self = std::to_string(getpid());
  // Gone: a dead process's temporaries, of this version and in the forms
  // DOOR.SYS.tmp<pid> and DOOR.SYS.<pid>.tmp of earlier writers. Kept: a
  // running process's, and whatever only looks like one.
  std::string d = std::to_string(dead);
  dir.Write(dos::TemporaryName("DOOR.SYS", dead, "0123abcd"), "x");
  dir.Write("DOOR.SYS." + d + ".tmp", "x");
  dir.Write("DOOR.SYS.tmp" + d, "x");
  // A leftover may also be a link. It points to the target, which must survive its removal.
  ASSERT_EQ(symlink("DOOR.SYS", dir.File("DOOR.SYS." + d + ".L.tmp").c_str()), 0);
  // Each name breaks one condition for removal. Some carry a running process's number, here this
  // test's or 1; others have no number, a letter right after it, a part with a hyphen, an empty
  // part, no .tmp ending, or another file's name in front.
  std::set<std::string> kept = {"DOOR.SYS",
                                dos::TemporaryName("DOOR.SYS", getpid(), "0123abcd"),
                                "DOOR.SYS.tmp" + self,
                                "DOOR.SYS.1.feed.tmp",
                                "DOOR.SYS.tmp",
                                "DOOR.SYS.tmpx",
                                "DOOR.SYS.tmp" + d + "x",
                                "DOOR.SYS." + d + ".a-b.tmp",
                                "DOOR.SYS." + d + ".abc",
                                "DOOR.SYS." + d + "..tmp",
                                "OTHER.SYS.tmp" + d};
  for (const auto& k : kept) dir.Write(k, "x");
  ASSERT_TRUE(dos::ReplaceWholeFile(path, "new", nullptr));
  EXPECT_EQ(Entries(dir.path()), kept);
  EXPECT_EQ(vt::ReadFile(path), "new");
}

TEST(ReplaceWholeFile, KeepsTheModeAskedForAndRefusesAnOwnerItCannotGive) {
  vt::TempDir dir;
  std::string path = dir.Write("DOOR.SYS", "old");
  dos::FileLook look{0640, getuid(), getgid()};
  ASSERT_TRUE(dos::ReplaceWholeFile(path, "new", &look));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The first half holds for root too; only the refusal below needs an ordinary user.
  if (geteuid() == 0) GTEST_SKIP() << "root may give a file to anyone";
  // An ordinary user cannot give a file to another user, so the call must fail before the target
  // is touched.
  dos::FileLook foreign{0644, getuid() + 1, getgid()};
  EXPECT_FALSE(dos::ReplaceWholeFile(path, "newer", &foreign));
  EXPECT_EQ(vt::ReadFile(path), "new");
  EXPECT_EQ(Entries(dir.path()).size(), 1u);
}

TEST(ReplaceWholeFile, ADirectoryThatTakesNoNewFileChangesNothing) {
  if (geteuid() == 0)
    GTEST_SKIP() << "root writes every directory (the drop-file tests run this as another user)";
  vt::TempDir dir;
  std::string path = dir.Write("ro/DOOR.SYS", "old");
  // Mode 0555 forbids new entries in the directory, although the file itself could still be
  // written.
  ASSERT_EQ(chmod(dir.File("ro").c_str(), 0555), 0);
  EXPECT_FALSE(dos::ReplaceWholeFile(path, "new", nullptr));
  EXPECT_EQ(vt::ReadFile(path), "old");
  // Without write permission on the directory its file could not be removed at cleanup.
  chmod(dir.File("ro").c_str(), 0755);
}

}  // namespace
