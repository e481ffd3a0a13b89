/*
 * Tests the helpers that open, classify and write to descriptors, using real files, FIFOs,
 * sockets, pipes and a pseudo-terminal. Several questions can be asked of a descriptor or of a
 * stat already taken from it, and both forms must agree. The dos::Fd objects own what the tests
 * open and close it at the end of each scope.
 */
#include "dos/descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.h"

namespace {

TEST(Descriptor, OpenRegularFileNamesWhatItFoundWithoutWaiting) {
  vt::TempDir dir;
  std::string file = dir.Write("f", "abc");
  std::string fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // error holds either an errno value or kNotRegular, with 0 for success. A plain blocking open of
  // the FIFO would hang here, since nobody has its other end open.
  struct Case {
    std::string path;
    int flags;
    int error;
  } cases[] = {
      {file, O_RDONLY, 0},
      {dir.File("missing"), O_RDONLY, ENOENT},
      {dir.path(), O_RDONLY, EISDIR},
      {fifo, O_RDONLY, dos::OpenedFile::kNotRegular},  // no writer: not waited for
      {fifo, O_WRONLY, dos::OpenedFile::kNotRegular},  // no reader: ENXIO
      {"/dev/null", O_RDONLY, dos::OpenedFile::kNotRegular},
  };
  for (const Case& c : cases) {
    dos::OpenedFile f = dos::OpenRegularFile(c.path, c.flags);
    EXPECT_EQ(f.error, c.error) << c.path;
    EXPECT_EQ(f.fd.valid(), c.error == 0) << c.path;
  }
  dos::OpenedFile f = dos::OpenRegularFile(file, O_RDONLY);
  EXPECT_EQ(f.st.st_size, 3);
  EXPECT_EQ(::fcntl(f.fd.get(), F_GETFL) & O_NONBLOCK, 0);  // taken off again
  EXPECT_EQ(dos::OpenErrorText(dos::OpenedFile::kNotRegular), "not a regular file");
}

TEST(Descriptor, KindsAndSameFile) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  dos::Fd a(sv[0]), b(sv[1]);
  vt::TempDir dir;
  dos::Fd f = dos::Fd::Open(dir.Write("f", "x"), O_RDONLY);
  // A second open gives another descriptor number for the same file, so SameFile cannot pass by
  // comparing numbers.
  dos::Fd again = dos::Fd::Open(dir.File("f"), O_RDONLY);
  EXPECT_TRUE(dos::IsSocket(a.get()));
  EXPECT_FALSE(dos::IsSocket(f.get()));
  EXPECT_FALSE(dos::IsTerminal(f.get()));
  EXPECT_FALSE(dos::IsTerminal(-1));
  EXPECT_TRUE(dos::SameFile(f.get(), again.get()));
  EXPECT_FALSE(dos::SameFile(f.get(), a.get()));
}

TEST(Descriptor, TerminalsAndDevicesFromOneLook) {
  // The order matters: grantpt and unlockpt must come before the other side can be opened.
  // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test program.
  dos::Fd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  ASSERT_TRUE(master.valid());
  ASSERT_EQ(::grantpt(master.get()), 0);
  ASSERT_EQ(::unlockpt(master.get()), 0);
  std::string name = ::ptsname(master.get());
  dos::Fd side = dos::Fd::Open(name, O_RDWR | O_NOCTTY);
  dos::Fd again = dos::Fd::Open(name, O_WRONLY | O_NOCTTY);
  dos::Fd null = dos::Fd::Open("/dev/null", O_WRONLY);
  struct stat sideSt {
  }, againSt{}, nullSt{};
  ASSERT_EQ(::fstat(side.get(), &sideSt), 0);
  ASSERT_EQ(::fstat(again.get(), &againSt), 0);
  ASSERT_EQ(::fstat(null.get(), &nullSt), 0);
  EXPECT_TRUE(dos::IsTerminal(side.get(), sideSt));
  EXPECT_FALSE(dos::IsTerminal(null.get(), nullSt));  // a character device, no terminal
  EXPECT_TRUE(dos::IsPseudoTerminal(sideSt));
  EXPECT_TRUE(dos::IsPseudoTerminal(side.get()));
  EXPECT_FALSE(dos::IsPseudoTerminal(nullSt));
  EXPECT_FALSE(dos::IsPseudoTerminal(null.get()));
  EXPECT_TRUE(dos::SameDevice(sideSt, againSt));
  EXPECT_FALSE(dos::SameDevice(sideSt, nullSt));
  EXPECT_FALSE(dos::IsSocket(sideSt));
  // Two pipes share st_rdev 0 but are no device.
  int p[2];
  // Comparing st_rdev alone would call these two ends the same device, as it is 0 for both;
  // SameDevice must first see that they are devices.
  ASSERT_EQ(::pipe(p), 0);
  dos::Fd r(p[0]), w(p[1]);
  struct stat rSt {
  }, wSt{};
  ASSERT_EQ(::fstat(r.get(), &rSt), 0);
  ASSERT_EQ(::fstat(w.get(), &wSt), 0);
  EXPECT_FALSE(dos::SameDevice(rSt, wSt));
}

TEST(Descriptor, WriteAllGivesUpOnAStalledPeer) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  // Without blocking, a full buffer makes the write return at once, which leaves the waiting and
  // its limit to WriteAll. The other end, b, stays open but unread, so the peer is stalled and not
  // gone.
  dos::Fd a(sv[0]), b(sv[1]);
  ::fcntl(a.get(), F_SETFL, O_NONBLOCK);
  std::string lots(8 << 20, 'x');  // more than any socket buffer holds
  int error = 0;
  EXPECT_FALSE(dos::WriteAll(a.get(), lots, 20, &error));
  EXPECT_EQ(error, ETIMEDOUT);
  // The buffer is still full, yet an empty text succeeds because there is nothing to wait for.
  EXPECT_TRUE(dos::WriteAll(a.get(), "", 20));
}

}  // namespace
