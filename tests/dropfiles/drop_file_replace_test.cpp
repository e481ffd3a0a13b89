// The write-back keeps the drop file what the BBS made it: owner, group,
// mode and every name it has; a door running as another user than the BBS
// is simulated by a child that takes a second user id (root only).
#include <dirent.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "dos/run_error.h"
#include "dropfiles/text_lines.h"
#include "support/temp_dir.h"

namespace dropfiles {
namespace {

constexpr uid_t kDoorUid = 4243;
constexpr gid_t kBbsGid = 4242;

// Runs `body` in a child as the door's user (in the BBS's group); the
// error number it ended with, 0 when none, -1 when the child failed.
int AsDoorUser(const std::function<void()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kBbsGid) != 0 || setuid(kDoorUid) != 0) _exit(255);
    try {
      body();
    } catch (const dos::RunError& e) {
      _exit(e.ErrNum);
    } catch (...) {
      _exit(254);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) < 254 ? WEXITSTATUS(status) : -1;
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

size_t EntryCount(const std::string& dir) {
  size_t n = 0;
  DIR* d = opendir(dir.c_str());
  while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n;
}

TEST(DropFileReplace, HardLinksShareTheNewContent) {
  vt::TempDir dir;
  std::string path = dir.Write("node1/DOOR.SYS", "old and longer\r\n");
  std::string other = dir.File("node1/DOOR.BAK");
  ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
  ino_t inode = StatOf(path).st_ino;
  ReplaceFile(path, "new\r\n");
  EXPECT_EQ(vt::ReadFile(path), "new\r\n");
  EXPECT_EQ(vt::ReadFile(other), "new\r\n") << "the BBS's other name is not split off";
  EXPECT_EQ(StatOf(path).st_ino, inode);
  EXPECT_EQ(StatOf(path).st_nlink, 2u);
  EXPECT_EQ(EntryCount(dir.File("node1")), 2u);
}

TEST(DropFileReplace, AnotherUsersFileIsRewrittenInPlaceKeepingOwnerAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a second user id";
  vt::TempDir dir;
  // The BBS (root here) owns the group-writable node folder and its file.
  std::string node = dir.File("node1");
  std::string path = dir.Write("node1/DOOR.SYS", "written by the BBS\r\n");
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chown(node.c_str(), 0, kBbsGid), 0);
  ASSERT_EQ(chmod(node.c_str(), 02775), 0);
  ASSERT_EQ(chown(path.c_str(), 0, kBbsGid), 0);
  ASSERT_EQ(chmod(path.c_str(), 0664), 0);
  ino_t inode = StatOf(path).st_ino;
  EXPECT_EQ(AsDoorUser([&] { ReplaceFile(path, "by the door\r\n"); }), 0);
  EXPECT_EQ(vt::ReadFile(path), "by the door\r\n");
  struct stat st = StatOf(path);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_gid, kBbsGid);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(st.st_ino, inode);
  EXPECT_EQ(EntryCount(node), 1u) << "no temporary left";

  // A file the door may not write is not taken over by a rename either.
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  EXPECT_EQ(AsDoorUser([&] { ReplaceFile(path, "again\r\n"); }), dos::kPermissionDenied);
  EXPECT_EQ(vt::ReadFile(path), "by the door\r\n");
  EXPECT_EQ(StatOf(path).st_uid, 0u);
  EXPECT_EQ(EntryCount(node), 1u);
}

// A node folder the door may pass through but not list: the file is still
// found and rewritten in place.
TEST(DropFileReplace, AFolderTheDoorCannotReadStillLeadsToTheFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a second user id";
  vt::TempDir dir;
  std::string node = dir.File("node1");
  std::string path = dir.Write("node1/DOOR.SYS", "old and longer\r\n");
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(node.c_str(), 0711), 0);
  ASSERT_EQ(chown(path.c_str(), kDoorUid, kBbsGid), 0);
  ino_t inode = StatOf(path).st_ino;
  EXPECT_EQ(AsDoorUser([&] { ReplaceFile(path, "new\r\n"); }), 0);
  EXPECT_EQ(vt::ReadFile(path), "new\r\n");
  EXPECT_EQ(StatOf(path).st_ino, inode);
}

TEST(DropFileReplace, AWritableFileInADirectoryTheDoorCannotWriteIsWrittenBack) {
  vt::TempDir dir;
  std::string node = dir.File("node1");
  std::string path = dir.Write("node1/DOOR.SYS", "old\r\n");
  int errNum;
  if (geteuid() == 0) {
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chown(path.c_str(), kDoorUid, kBbsGid), 0);
    errNum = AsDoorUser([&] { ReplaceFile(path, "new\r\n"); });
  } else {
    ASSERT_EQ(chmod(node.c_str(), 0555), 0);
    try {
      ReplaceFile(path, "new\r\n");
      errNum = 0;
    } catch (const dos::RunError& e) {
      errNum = e.ErrNum;
    }
    chmod(node.c_str(), 0755);
  }
  EXPECT_EQ(errNum, 0);
  EXPECT_EQ(vt::ReadFile(path), "new\r\n");
}

TEST(DropFileReplace, TheDoorsOwnFileIsRenamedOverWithItsMode) {
  vt::TempDir dir;
  std::string path = dir.Write("DOOR.SYS", "old\r\n");
  ASSERT_EQ(chmod(path.c_str(), 0604), 0);
  ino_t inode = StatOf(path).st_ino;
  ReplaceFile(path, "new\r\n");
  EXPECT_EQ(vt::ReadFile(path), "new\r\n");
  EXPECT_NE(StatOf(path).st_ino, inode) << "a new file renamed into place";
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0604u);
  EXPECT_EQ(EntryCount(dir.path()), 1u);
}

}  // namespace
}  // namespace dropfiles

namespace dropfiles {
namespace {

// A file system with no room for a second copy (here: no inode left) still
// takes the drop file back, written in place.
TEST(DropFileReplace, AFullFileSystemStillTakesTheFileBackInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
  vt::TempDir dir;
  std::string mnt = dir.File("full");
  ASSERT_EQ(mkdir(mnt.c_str(), 0755), 0);
  // The root directory and the drop file take the only two inodes.
  if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k,nr_inodes=2") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  struct Unmount {
    std::string at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{mnt};
  std::string path = mnt + "/door32.sys";
  vt::WriteFile(path, "old content\r\n");
  ReplaceFile(path, "new\r\n");
  EXPECT_EQ(vt::ReadFile(path), "new\r\n");
}

}  // namespace
}  // namespace dropfiles

namespace dropfiles {
namespace {

// The ACL text of a file as getfacl prints it, without its header; "" when
// the tools are missing.
std::string AclOf(const std::string& path) {
  std::string cmd = "getfacl --omit-header --absolute-names '" + path + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  std::string out;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

// Why ACLs cannot be tried here, or "" when they can.
std::string WhyNoAcls(const std::string& path) {
  if (std::system("command -v setfacl >/dev/null 2>&1") != 0) return "setfacl is missing (Debian: acl)";
  std::string cmd = "setfacl -m u:4243:rw '" + path + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return "this file system keeps no ACLs";
  return "";
}

TEST(DropFileReplace, AnAclAndAnAttributeComeWithTheNewFile) {
  vt::TempDir dir;
  std::string path = dir.Write("node1/door32.sys", "old\r\n");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  if (std::string why = WhyNoAcls(path); !why.empty()) GTEST_SKIP() << why;
  bool attribute = setxattr(path.c_str(), "user.origin", "bbs", 3, 0) == 0;
  std::string acl = AclOf(path);
  ASSERT_NE(acl.find("user:4243:rw-"), std::string::npos) << acl;
  mode_t mode = StatOf(path).st_mode & 07777;
  ino_t inode = StatOf(path).st_ino;

  ReplaceFile(path, "new\r\n");
  EXPECT_EQ(vt::ReadFile(path), "new\r\n");
  EXPECT_NE(StatOf(path).st_ino, inode) << "renamed over, not rewritten in place";
  EXPECT_EQ(AclOf(path), acl);
  EXPECT_EQ(StatOf(path).st_mode & 07777, mode) << "no wider mode";
  if (attribute) {
    char value[8] = {};
    EXPECT_EQ(getxattr(path.c_str(), "user.origin", value, sizeof value), 3);
    EXPECT_STREQ(value, "bbs");
  }
}

// A default ACL on the node folder is the BBS's business for new files; the
// drop file it made without one comes back without one.
TEST(DropFileReplace, TheFoldersDefaultAclIsNotAddedToTheFile) {
  vt::TempDir dir;
  std::string path = dir.Write("node1/door32.sys", "old\r\n");
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  if (std::string why = WhyNoAcls(path); !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(std::system(("setfacl -b '" + path + "'").c_str()), 0);
  std::string folder = dir.File("node1");
  ASSERT_EQ(std::system(("setfacl -d -m u:4243:rwx '" + folder + "'").c_str()), 0);
  std::string before = AclOf(path);

  ReplaceFile(path, "new\r\n");
  EXPECT_EQ(vt::ReadFile(path), "new\r\n");
  EXPECT_EQ(AclOf(path), before);
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0600u);
}

}  // namespace
}  // namespace dropfiles
