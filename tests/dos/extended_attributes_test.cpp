/*
 * Tests copying extended attributes from one open file to another, as for a file that takes the
 * place of an old one. Each test sets up a source and a target in its own temporary directory,
 * copies, then looks at the target or at the returned success.
 */
#include "dos/extended_attributes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include <sys/stat.h>

#include "dos/fd.h"
#include "support/temp_dir.h"

namespace {

std::string Attribute(int fd, const char* name) {
  char value[64];
  ssize_t n = fgetxattr(fd, name, value, sizeof value);
  return n < 0 ? std::string("<none>") : std::string(value, static_cast<size_t>(n));
}

TEST(CopyExtendedAttributes, EveryAttributeReachesTheNewFile) {
  vt::TempDir dir;
  dos::Fd from(open((dir.File("old")).c_str(), O_RDWR | O_CREAT, 0644));
  dos::Fd to(open((dir.File("new")).c_str(), O_RDWR | O_CREAT, 0644));
  // The first attribute also probes the file system: without support for user attributes the test
  // is skipped, not failed.
  if (fsetxattr(from.get(), "user.origin", "bbs", 3, 0) != 0) {
    GTEST_SKIP() << "this file system keeps no user attributes: " << strerror(errno);
  }
  fsetxattr(from.get(), "user.empty", "", 0, 0);
  std::string big(3000, 'x');
  fsetxattr(from.get(), "user.big", big.data(), big.size(), 0);

  ASSERT_TRUE(dos::CopyExtendedAttributes(from.get(), to.get()));
  EXPECT_EQ(Attribute(to.get(), "user.origin"), "bbs");
  EXPECT_EQ(Attribute(to.get(), "user.empty"), "");
  char value[4000];
  EXPECT_EQ(fgetxattr(to.get(), "user.big", value, sizeof value), 3000);
}

TEST(CopyExtendedAttributes, AFileWithoutAttributesCopiesNothing) {
  vt::TempDir dir;
  dos::Fd from(open((dir.File("old")).c_str(), O_RDWR | O_CREAT, 0644));
  dos::Fd to(open((dir.File("new")).c_str(), O_RDWR | O_CREAT, 0644));
  // Having nothing to copy counts as success.
  EXPECT_TRUE(dos::CopyExtendedAttributes(from.get(), to.get()));
  char names[16];
  EXPECT_LE(flistxattr(to.get(), names, sizeof names), 0);
}

TEST(CopyExtendedAttributes, AnAttributeTheNewFileRefusesIsReported) {
  vt::TempDir dir;
  dos::Fd from(open((dir.File("old")).c_str(), O_RDWR | O_CREAT, 0644));
  if (fsetxattr(from.get(), "user.origin", "bbs", 3, 0) != 0) {
    GTEST_SKIP() << "this file system keeps no user attributes: " << strerror(errno);
  }
  // A FIFO takes no user attributes.
  std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening for both reading and writing needs no peer on Linux. The source does hold an
  // attribute, so the copy has something to be refused.
  dos::Fd to(open(fifo.c_str(), O_RDWR | O_NONBLOCK));
  EXPECT_FALSE(dos::CopyExtendedAttributes(from.get(), to.get()));
}

}  // namespace
