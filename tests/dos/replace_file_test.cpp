/*
 * Exercises the replacement of a file through a temporary one: Begin opens it, the caller writes
 * to its descriptor, and Commit puts it in the target's place. Most tests run once with an
 * anonymous temporary and once with a named one, since both must give the same visible outcome.
 * Directory listings are compared as well as contents, because a leftover temporary would not show
 * in the target.
 */
#include "dos/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace dos {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// Returning early destroys the replacement without a commit, which must leave the target as it
// was.
bool Replace(const std::string& target, const std::string& content, const ReplaceOptions& options) {
  int error = 0;
  auto file = FileReplacement::Begin(target, error, options);
  if (!file) return false;
  if (::write(file->Fd(), content.data(), content.size()) != static_cast<ssize_t>(content.size()))
    return false;
  return file->Commit(error);
}

// Hands out the suffixes in order and then repeats the last one: a, b, c gives a, b, c, c and so
// on. The counter is behind a shared pointer so that copies of the callable go on counting
// together.
ReplaceOptions Pinned(std::vector<std::string> suffixes, bool anonymous) {
  auto next = std::make_shared<size_t>(0);
  return {[suffixes, next] { return suffixes[std::min(suffixes.size() - 1, (*next)++)]; }, anonymous};
}

struct Mode {
  const char* name;
  bool anonymous;
};
constexpr Mode kModes[] = {{"anonymous", true}, {"named", false}};

TEST(FileReplacement, ReplacesKeepsTheModeAndLeavesNothingElse) {
  for (const Mode& m : kModes) {
    vt::TempDir dir;
    std::string target = dir.Write("QUOTE.PTR", "old");
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(Replace(target, "new", {RandomNameSuffix, m.anonymous})) << m.name;
    EXPECT_EQ(vt::ReadFile(target), "new") << m.name;
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mode must come from the old file: 0640 was set on the target before the call, and the
    // options name no mode.
    EXPECT_EQ(info.st_mode & 07777, 0640u) << m.name;
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"QUOTE.PTR"}) << m.name;
    // A target in the current directory, named without a directory.
    std::string cwd = fs::current_path();
    fs::current_path(dir.path());
    bool bare = Replace("QUOTE.DAT", "bare", {RandomNameSuffix, m.anonymous});
    // The working directory is put back before the check and before the temporary directory is
    // removed.
    fs::current_path(cwd);
    EXPECT_TRUE(bare) << m.name;
    EXPECT_EQ(vt::ReadFile(dir.File("QUOTE.DAT")), "bare") << m.name;
  }
}

TEST(FileReplacement, UncommittedIsDiscarded) {
  for (const Mode& m : kModes) {
    vt::TempDir dir;
    std::string target = dir.Write("QUOTE.PTR", "old");
    int error = 0;
    {
      // The inner block ends the replacement's life before the directory is examined.
      auto file = FileReplacement::Begin(target, error, {RandomNameSuffix, m.anonymous});
      ASSERT_TRUE(file) << m.name;
      ASSERT_EQ(::write(file->Fd(), "x", 1), 1);
    }
    EXPECT_EQ(vt::ReadFile(target), "old") << m.name;
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"QUOTE.PTR"}) << m.name;
  }
}

TEST(FileReplacement, PlantedLinksLeaveTheirTargetsUntouched) {
  for (const Mode& m : kModes) {
    vt::TempDir dir;
    std::string victim = dir.Write("victim", "precious");
    std::string target = dir.File("QUOTE.PTR");
    // Every name this writer may try, and the target itself, is a link.
    for (const char* suffix : {"a", "b"})
      fs::create_symlink(victim, dir.File(TemporaryName("QUOTE.PTR", ::getpid(), suffix)));
    fs::create_symlink(victim, target);
    // Suffixes a and b are taken by links, so only c is free. Writing through a link would change
    // the victim, and the target's own link must be replaced, not followed.
    ASSERT_TRUE(Replace(target, "index", Pinned({"a", "b", "c"}, m.anonymous))) << m.name;
    EXPECT_EQ(vt::ReadFile(victim), "precious") << m.name;
    EXPECT_FALSE(fs::is_symlink(target)) << m.name;
    EXPECT_EQ(vt::ReadFile(target), "index") << m.name;
  }
}

TEST(FileReplacement, NameTakenEveryTimeFailsAndChangesNothing) {
  vt::TempDir dir;
  std::string victim = dir.Write("victim", "precious");
  std::string target = dir.Write("QUOTE.PTR", "old");
  fs::create_symlink(victim, dir.File(TemporaryName("QUOTE.PTR", ::getpid(), "a")));
  // With a single suffix each retry meets the same planted link, so the replacement has to give
  // up.
  EXPECT_FALSE(Replace(target, "new", Pinned({"a"}, false)));
  EXPECT_EQ(vt::ReadFile(target), "old");
  EXPECT_EQ(vt::ReadFile(victim), "precious");
}

// A writer killed before its rename, then the next writer.
TEST(FileReplacement, TemporaryOfAKilledWriterIsRemovedByTheNext) {
  for (const Mode& m : kModes) {
    vt::TempDir dir;
    std::string target = dir.Write("QUOTE.PTR", "old");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // SIGKILL cannot be caught, so no destructor runs in the child and nothing tidies up after it.
    if (child == 0) {
      int error = 0;
      auto file = FileReplacement::Begin(target, error, {RandomNameSuffix, m.anonymous});
      if (file) (void)!::write(file->Fd(), "half", 4);
      ::raise(SIGKILL);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // An anonymous temporary vanishes with its process and leaves only the target; a named one
    // stays as a second entry.
    EXPECT_EQ(Names(dir.path()).size(), m.anonymous ? 1u : 2u) << m.name;
    // The name an earlier version used, and one of a process that still runs.
    std::string legacy = dir.Write("QUOTE.PTR." + std::to_string(child) + ".tmp", "stale");
    // The parent of this test is still running, so a temporary with its number may be in use and
    // must stay.
    std::string running = dir.Write(TemporaryName("QUOTE.PTR", ::getppid(), "0f"), "busy");
    // Has the same beginning and ending as a temporary but no process number, so it must not be
    // taken for one.
    std::string other = dir.Write("QUOTE.PTR.notes.tmp", "mine");
    ASSERT_TRUE(Replace(target, "new", {RandomNameSuffix, m.anonymous})) << m.name;
    EXPECT_EQ(Names(dir.path()),
              (std::set<std::string>{"QUOTE.PTR", fs::path(running).filename(), "QUOTE.PTR.notes.tmp"}))
        << m.name;
    EXPECT_EQ(vt::ReadFile(target), "new");
  }
}

TEST(FileReplacement, MissingDirectoryFails) {
  vt::TempDir dir;
  int error = 0;
  EXPECT_FALSE(FileReplacement::Begin(dir.File("none/QUOTE.PTR"), error));
  EXPECT_EQ(error, ENOENT);
}

}  // namespace
}  // namespace dos
