#pragma once
// A run-time error of the door: the error number of the error table and the
// line (or location) number where it happened. Services throw it; the module
// traps hand it to the error report.
#include <stdexcept>
#include <string>

namespace dos {

enum ErrorNumber : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kBadFileNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kDeviceIoError = 57,
  kFileAlreadyExists = 58,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadRecordNumber = 63,
  kBadFileName = 64,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

class RunError : public std::runtime_error {
 public:
  explicit RunError(int errNum, int errLine = 0)
      : std::runtime_error("run-time error " + std::to_string(errNum)), ErrNum(errNum), ErrLine(errLine) {}
  int ErrNum;
  int ErrLine;
};

// Maps an errno value of a failed file operation to the nearest error number.
int ErrorNumberFromErrno(int err);

// Throws RunError for the current errno.
[[noreturn]] void ThrowFileError(int errLine = 0);

}  // namespace dos
