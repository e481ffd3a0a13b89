/*
 * Answers command lines that ask only for text, before main builds a session or a console. The
 * text goes to standard output and the exit code back to main, which returns it at once; an empty
 * optional tells main to carry on.
 */
#include "door/info_options.h"

#include <cstdio>

namespace door {

std::string UsageText() {
  return "Usage: oraclum CONFIG-FILE|DROP-FILE [WORD...]\n"
         "       oraclum LOCAL     oraclum --check CONFIG-FILE|DROP-FILE [WORD...]\n"
         "A quote-of-the-day door: the BBS runs it with the door's configuration file.\n"
         "\n"
         "  CONFIG-FILE     four lines: the drop file's path (%PCBNODE% and the like are\n"
         "                  replaced from the environment), the BBS's name, the sysop's\n"
         "                  first and last name (six lines for GTUSER.BBS: port, node)\n"
         "  DROP-FILE       door32.sys, DOOR.SYS, DORINFOx.DEF and the like, named alone\n"
         "  --node=N        the node for %PCBNODE% and %WCNODEID% without the variables\n"
         "  --bbs=NAME, --sysop=\"FIRST LAST\"   the names, for a drop file named alone\n"
         "  --data=DIR      the quote files' and logs' directory; --charset=utf8|ascii\n"
         "  LOCAL           run for the sysop at this terminal, without drop file or caller\n"
         "  /STDIO          the caller is on standard input and output\n"
         "  /SOCKET:N       the caller's telnet socket is descriptor N\n"
         "  /TCP:PORT       connect to 127.0.0.1:PORT for the caller\n"
         "  /FD, /N, %IRQ%  accepted for compatibility\n"
         "  --help, -h, -?  this text\n"
         "  --version       the version\n"
         "\n"
         "QUOTE.DAT and QUOTE.PTR are read from the current directory (or --data); errors\n"
         "are logged in LINTEX.ERR there. ORACLUM_CONSOLE names a terminal that shows the\n"
         "sysop a remote visit; ORACLUM_COM<n> names the serial device for port n.\n"
         "See oraclum(1).\n";
}

std::optional<int> HandleInfoOptions(const std::vector<std::string>& args, bool inAShell) {
  std::string text;
  // The word must stand alone: --help beside a second word falls through to the door's own
  // parsing.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "-?")) {
    text = UsageText();
  } else if (args.size() == 1 && args[0] == "--version") {
    text = "oraclum " ORACLUM_VERSION "\n";
  } else if (args.empty() && inAShell) {
    // Reached only with no words in a shell; outside a shell the same empty command line falls
    // through and the door runs.
    text = UsageText();
  } else {
    return std::nullopt;
  }
  std::fputs(text.c_str(), stdout);
  // Output to a file or pipe is buffered, so a full disk may show only at the flush; that failure
  // turns the exit code to 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace door
