#include "viewer/import.h"

namespace viewer {

int RunImport(const LongCommand&, const std::string&, const std::string&, std::ostream&,
              std::ostream& err) {
  err << "quoteview: --import is not built yet\n";
  return 1;
}

}  // namespace viewer
