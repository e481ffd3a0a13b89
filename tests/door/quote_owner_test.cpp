// The quote files a root writer (cron, sudo) replaces stay the BBS user's:
// owner, group, mode, ACL and attributes, so the door running as that user
// still serves its callers (root only: it needs other user ids).
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "door/quote_files.h"
#include "dos/fake_clock.h"
#include "dos/run_error.h"
#include "quotedb/quote_index.h"
#include "support/captured_run.h"
#include "support/temp_dir.h"

namespace door {
namespace {

constexpr uid_t kBbsUid = 4243;
constexpr gid_t kBbsGid = 4242;
constexpr uid_t kSysopUid = 4244;  // in the BBS's group

// Runs `body` in a child with these ids; its exit code (255 when the ids
// could not be taken).
int As(uid_t uid, gid_t gid, const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(255);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 254;
}

// A door's read of every quote in `dir`: 0 when each was a whole line.
int DoorServes(const std::string& dir, size_t quotes) {
  if (chdir(dir.c_str()) != 0) return 1;
  dos::FakeClock clock;
  try {
    QuoteFiles files(quotedb::kDataName, quotedb::kPointerName, quotedb::kLockName, clock);
    if (files.data.missing || files.pointer.missing) return 2;
    for (size_t r = 0; r < quotes; ++r) {
      std::string q = ReadQuoteLine(files, ReadQuoteEntry(files, static_cast<int32_t>(r)));
      if (!q.starts_with("Quote ")) return 3;
    }
  } catch (const dos::RunError& e) {
    return 10;
  }
  return 0;
}

// quoteview run in `dir` with these ids; its exit code.
int Quoteview(uid_t uid, gid_t gid, const std::string& dir, const std::vector<std::string>& args) {
  // A copy in the scratch directory: the build tree may sit where another
  // user cannot reach it (root's home, a private temporary directory).
  std::string program = dir + "/quoteview";
  std::filesystem::copy_file(QUOTEVIEW_BIN, program, std::filesystem::copy_options::overwrite_existing);
  chmod(program.c_str(), 0755);
  return As(uid, gid, [&] {
    std::vector<char*> argv{program.data()};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    if (chdir(dir.c_str()) != 0) return 126;
    execv(program.c_str(), argv.data());
    return 127;
  });
}

std::string Attribute(const std::string& path, const char* name) {
  char value[256];
  ssize_t n = getxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? std::string() : std::string(value, static_cast<size_t>(n));
}

class QuoteOwner : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for other user ids";
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    dir.Write("more.txt", "Quote three\nQuote four\n");
  }
  // QUOTE.DAT and QUOTE.PTR of two quotes, the BBS user's, mode `mode`.
  void BbsFiles(mode_t mode) {
    vt::WriteQuoteFiles(dir.path(), {"Quote one", "Quote two"});
    for (const char* name : {"QUOTE.DAT", "QUOTE.PTR"}) {
      ASSERT_EQ(chown(dir.File(name).c_str(), kBbsUid, kBbsGid), 0);
      ASSERT_EQ(chmod(dir.File(name).c_str(), mode), 0);
    }
  }
  struct stat Stat(const char* name) {
    struct stat st {};
    EXPECT_EQ(stat(dir.File(name).c_str(), &st), 0);
    return st;
  }
  vt::TempDir dir;
};

TEST_F(QuoteOwner, ARootImportAndRebuildLeaveTheFilesTheBbsUsersWithTheirAcl) {
  BbsFiles(0640);
  std::string data = dir.File("QUOTE.DAT");
  // Another user reads through the ACL alone (others have no bits).
  std::string entry = "u:" + std::to_string(kSysopUid) + ":r";
  bool acl = vt::RunCaptured({"setfacl", "-m", entry, data, dir.File("QUOTE.PTR")}).exitCode == 0;
  bool attribute = setxattr(data.c_str(), "user.origin", "bbs", 3, 0) == 0;
  std::string aclBefore = Attribute(data, "system.posix_acl_access");
  ASSERT_EQ(Quoteview(0, 0, dir.path(), {"--import", "--dir", ".", "more.txt"}), 0);
  ASSERT_EQ(Quoteview(0, 0, dir.path(), {"--rebuild", "--dir", "."}), 0);
  for (const char* name : {"QUOTE.DAT", "QUOTE.PTR"}) {
    struct stat st = Stat(name);
    EXPECT_EQ(st.st_uid, kBbsUid) << name;
    EXPECT_EQ(st.st_gid, kBbsGid) << name;
    EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
  }
  EXPECT_EQ(vt::ReadFile(data), "Quote one\r\nQuote two\r\nQuote three\r\nQuote four\r\n");
  EXPECT_EQ(As(kBbsUid, kBbsGid, [&] { return DoorServes(dir.path(), 4); }), 0);
  if (acl) {
    ASSERT_FALSE(aclBefore.empty());
    EXPECT_EQ(Attribute(data, "system.posix_acl_access"), aclBefore);
    EXPECT_EQ(Attribute(dir.File("QUOTE.PTR"), "system.posix_acl_access"), aclBefore);
    EXPECT_EQ(As(kSysopUid, kSysopUid, [&] { return DoorServes(dir.path(), 4); }), 0);
  } else {
    std::cout << "setfacl missing (Debian's acl package): the ACL is not checked\n";
  }
  if (attribute) {
    EXPECT_EQ(Attribute(data, "user.origin"), "bbs");
  }
}

TEST_F(QuoteOwner, AFirstImportTakesTheDirectorysGroup) {
  ASSERT_EQ(chown(dir.path().c_str(), kBbsUid, kBbsGid), 0);
  ASSERT_EQ(Quoteview(0, 0, dir.path(), {"--import", "--dir", ".", "more.txt"}), 0);
  EXPECT_EQ(Stat("QUOTE.DAT").st_gid, kBbsGid);
  EXPECT_EQ(Stat("QUOTE.PTR").st_gid, kBbsGid);
  EXPECT_EQ(Stat("QUOTE.LCK").st_gid, kBbsGid);
}

// A sysop in the BBS's group may write its files but not give them away: the
// import writes them in place, and they stay the BBS user's.
TEST_F(QuoteOwner, AWriterThatCannotGiveTheFilesAwayWritesThemInPlace) {
  BbsFiles(0664);
  ASSERT_EQ(chown(dir.path().c_str(), kBbsUid, kBbsGid), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0775), 0);
  ino_t inode = Stat("QUOTE.DAT").st_ino;
  ASSERT_EQ(Quoteview(kSysopUid, kBbsGid, dir.path(), {"--import", "--dir", ".", "more.txt"}), 0);
  EXPECT_EQ(vt::ReadFile(dir.File("QUOTE.DAT")), "Quote one\r\nQuote two\r\nQuote three\r\nQuote four\r\n");
  EXPECT_EQ(vt::ReadFile(dir.File("QUOTE.PTR")),
            quotedb::EncodeIndex(quotedb::BuildIndex(vt::ReadFile(dir.File("QUOTE.DAT")))));
  EXPECT_EQ(Stat("QUOTE.DAT").st_ino, inode);
  EXPECT_EQ(Stat("QUOTE.DAT").st_uid, kBbsUid);
  EXPECT_EQ(Stat("QUOTE.PTR").st_uid, kBbsUid);
  EXPECT_EQ(As(kBbsUid, kBbsGid, [&] { return DoorServes(dir.path(), 4); }), 0);
}

}  // namespace
}  // namespace door
