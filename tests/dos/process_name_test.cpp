#include "dos/process_name.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// The holder of a lock is named with its program and its user, as the system
// knows them; a process that is gone is only its number.
TEST(DescribeProcess, NamesTheProgramAndTheUser) {
  std::string self = dos::DescribeProcess(getpid());
  struct passwd* pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(self, "process " + std::to_string(getpid()) + " (dos_tests, user " + pw->pw_name + ")");
  EXPECT_EQ(dos::DescribeProcess(999999999), "process 999999999");
}

}  // namespace
