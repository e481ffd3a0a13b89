#include "dos/services.h"

namespace dos {

// No DOS underneath: answer a version that every check of "3 or later"
// accepts.
void DosVersion(int& Major, int& Minor) {
  Major = 5;
  Minor = 0;
}

}  // namespace dos
