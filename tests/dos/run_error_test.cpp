/*
 * Checks the table from errno values to error numbers, where several values may share one number,
 * and that ThrowFileError puts the mapped number and the given line into its exception.
 */
#include "dos/run_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(ErrorNumberFromErrno, Table) {
  struct Case {
    int err;
    int number;
  } cases[] = {
      {ENOENT, 53}, {ENOTDIR, 76}, {ENAMETOOLONG, 64}, {EACCES, 70},    {EPERM, 70}, {EROFS, 70},
      {EISDIR, 75}, {ENOSPC, 61},  {EDQUOT, 61},       {EIO, 57},       {EBADF, 52}, {EMFILE, 52},
      {ENFILE, 52}, {EEXIST, 58},  {ENXIO, 68},        {EOVERFLOW, 75},
  };
  for (const Case& c : cases) EXPECT_EQ(dos::ErrorNumberFromErrno(c.err), c.number) << "errno " << c.err;
}

TEST(ThrowFileError, CarriesTheNumberForErrnoAndTheLine) {
  // ThrowFileError takes errno as a hidden input, so it is set right before.
  errno = ENOENT;
  try {
    dos::ThrowFileError(120);
    FAIL() << "did not throw";
  } catch (const dos::RunError& e) {
    EXPECT_EQ(e.ErrNum, 53);
    EXPECT_EQ(e.ErrLine, 120);
  }
}

}  // namespace
