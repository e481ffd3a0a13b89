#include "dos/run_error.h"

#include <cerrno>

namespace dos {

int ErrorNumberFromErrno(int err) {
  switch (err) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ELOOP: return kPathNotFound;
    case ENAMETOOLONG:
    case EINVAL: return kBadFileName;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
      // A sharing violation reads as "Permission denied" too.
      return kPermissionDenied;
    case EISDIR: return kPathFileAccessError;
    case EEXIST: return kFileAlreadyExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case EIO:
    case EPIPE: return kDeviceIoError;
    case ENXIO:
    case ENODEV: return kDeviceUnavailable;
    case EBADF:
    // No free handle: the table has no "Too many files"; a file number that
    // cannot be had is the nearest it knows.
    case EMFILE:
    case ENFILE: return kBadFileNumber;
    case ENOMEM: return kOutOfMemory;
    default:
      // Whatever else stops a file operation is a failure to reach the file.
      return kPathFileAccessError;
  }
}

void ThrowFileError(int errLine) { throw RunError(ErrorNumberFromErrno(errno), errLine); }

}  // namespace dos
