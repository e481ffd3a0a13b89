#pragma once
// A file that stands in for another must keep what the other carried beyond
// its mode: POSIX ACLs live among the extended attributes
// (system.posix_acl_access), so copying those copies the ACL too.

namespace dos {

// Copies every extended attribute of the file open as `fromFd` to the file
// open as `toFd`. True when all were copied (or there were none, or the file
// system has none); false when one could not be set, so the caller can keep
// the old file instead (rewrite it in place).
bool CopyExtendedAttributes(int fromFd, int toFd);

}  // namespace dos
