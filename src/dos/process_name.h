#pragma once
// Who a process is, for a message that names the holder of a lock.
#include <sys/types.h>

#include <string>

namespace dos {

// "process 1234 (name, user alice)" as far as /proc tells; "process 1234"
// when it tells nothing more.
std::string DescribeProcess(pid_t pid);

}  // namespace dos
