/*
 * Polls the caller's line or the local keyboard once; InputText is emptied first, so an
 * interrupted poll leaves no old key behind.
 */
#include "framework/get_key.h"

#include "framework/com.h"
#include "framework/error_trap.h"

namespace framework {

void GetKey(Door& door) {
  Trapped(TrapModule::kLintex, [&] {
    auto& link = door.link;
    link.InputText.clear();
    ComFlush(link);
    ServeCarrierEvent(link);
    std::string w;
    if (door.session.Record.LocalMode == 0) {
      if (ComCarrierLost(link)) throw VisitInterrupted{VisitInterrupted::kCarrierLost};
      w = std::string(1, static_cast<char>(ComReadChar(link)));
      // With Fossil set a "*" counts as no key, as a zero byte does in any remote run.
      if (door.session.Command.Fossil && w == "*") w.clear();
      if (w == std::string(1, '\0')) w.clear();
    } else {
      w = door.screen.Console.ReadKey();
    }
    link.InputText = w;
  });
}

}  // namespace framework
