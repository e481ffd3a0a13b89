#include "console/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/sysmacros.h>
#endif

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "dos/descriptor.h"

namespace console {

namespace {

// A pseudo-terminal's name from its device number alone, when /dev/pts holds
// this very device: Linux numbers its pseudo-terminals' slave sides from
// major 136 on, 256 to a major. Asking /proc costs several times more.
std::string PseudoTerminalName(const struct stat& own) {
#if defined(__linux__)
  constexpr unsigned kFirstMajor = 136, kMajors = 8;
  unsigned m = major(own.st_rdev);
  if (!S_ISCHR(own.st_mode) || m < kFirstMajor || m >= kFirstMajor + kMajors) return {};
  std::string name = "/dev/pts/" + std::to_string((m - kFirstMajor) * 256 + minor(own.st_rdev));
  struct stat named {};
  if (stat(name.c_str(), &named) == 0 && dos::SameFile(named, own)) return name;
#else
  (void)own;
#endif
  return {};
}

// The terminal's name, as ttyname finds it: the name /proc gives the
// descriptor, when it is this very device. The C library's ttyname would
// first ask twice more whether `fd` is a terminal, which the caller knows.
// ttyname itself where /proc does not tell.
std::string TerminalName(int fd) {
  std::string proc = "/proc/self/fd/" + std::to_string(fd);
  struct stat own {
  }, named{};
  char link[PATH_MAX];
  if (fstat(fd, &own) == 0) {
    if (std::string pts = PseudoTerminalName(own); !pts.empty()) return pts;
    ssize_t n = readlink(proc.c_str(), link, sizeof link - 1);
    if (n > 0 && link[0] == '/') {
      link[n] = '\0';
      if (stat(link, &named) == 0 && dos::SameFile(named, own)) return link;
    }
  }
  const char* name = ttyname(fd);
  return name ? name : "";
}

// How long the rest of an escape sequence may take before a lone ESC counts
// as the Esc key.
constexpr int kEscWaitMs = 50;
// A terminal that takes no output for this long is given up.
constexpr int kWriteWaitMs = 2000;
// Input taken per poll; the rest waits in the terminal.
constexpr std::size_t kMaxBufferedInput = 1024;

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

TerminalConsole::TerminalConsole(int in, int out, int ownedFd, Encoding encoding)
    : ModelConsole(encoding), owned_(ownedFd), in_(in), out_(out), emergency_(out), decoder_(encoding) {
  // Take asks for the modes itself and takes nothing from what is no terminal;
  // keys are read only from a terminal.
  if (in_ >= 0 && !modes_.Take(in_, dos::MakeRawKeyboard) && !dos::IsTerminal(in_)) in_ = -1;
  CheckSize();
  // A clear before anything is sent finds the size just asked for, unless
  // the terminal was asked to grow.
  sizeFresh_ = !askedForSize_;
}

void TerminalConsole::CheckSize() {
  if (std::exchange(sizeFresh_, false)) return;
  winsize ws{};
  if (ioctl(out_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0) return;
  if (ws.ws_row < kRows && !askedForSize_) {
    // The screen is 25 rows; terminals that can, grow to it when asked.
    askedForSize_ = true;
    Send("\x1b[8;25;80t");
  }
  model_.SetVisibleRows(ws.ws_row);
}

TerminalConsole::~TerminalConsole() {
  Flush();
  if (model_.Touched()) Send(model_.RestoreSequence());
}

void TerminalConsole::Flush() {
  ModelConsole::Flush();
  if (model_.Touched()) emergency_.SetSequence(model_.RestoreSequence());
}

void TerminalConsole::Send(std::string_view bytes) {
  sizeFresh_ = false;
  if (dead_ || bytes.empty()) return;
  // The descriptor is the console's own opening of the terminal, non-blocking
  // from the start: no flag of the shell's is touched.
  if (!dos::WriteAll(out_, bytes, kWriteWaitMs)) dead_ = true;
}

void TerminalConsole::Pump() {
  if (in_ < 0) return;
  char buf[256];
  while (decoder_.Buffered() < kMaxBufferedInput) {
    const ssize_t n = read(in_, buf, sizeof buf);
    if (n > 0) {
      decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) in_ = -1;  // hung up
      break;
    }
  }
}

bool TerminalConsole::FetchKey() {
  if (!ready_.empty()) return true;
  const auto now = Clock::now();
  if (decoder_.Buffered() == 0 && now - lastEmptyRead_ < std::chrono::milliseconds(1)) return false;
  Flush();
  Pump();
  ready_ = decoder_.Next(false);
  if (ready_.empty() && decoder_.Buffered() == 0) lastEmptyRead_ = now;
  if (ready_.empty() && decoder_.Partial()) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kEscWaitMs);
    while (ready_.empty() && decoder_.Partial() && in_ >= 0 && MsLeft(deadline) > 0) {
      pollfd p{in_, POLLIN, 0};
      poll(&p, 1, MsLeft(deadline));
      Pump();
      ready_ = decoder_.Next(false);
    }
    if (ready_.empty()) ready_ = decoder_.Next(true);
  }
  return !ready_.empty();
}

std::string TerminalConsole::ReadKey() {
  if (!FetchKey()) return {};
  return std::exchange(ready_, std::string());
}

bool TerminalConsole::KeyWaiting() { return FetchKey(); }

std::unique_ptr<Console> OpenTerminal(int in, int out, Encoding encoding) {
  if (!dos::IsTerminal(out)) return NullConsole();
  // Whether `in` is a terminal too is found out by taking its modes.
  int keys = in;
  // The terminal opened again by its name: a description of the console's
  // own, so that writing without waiting changes nothing the shell shares.
  const std::string name = TerminalName(out);
  const int own = !name.empty() ? open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK) : -1;
  if (own < 0) return std::make_unique<TerminalConsole>(keys, out, -1, encoding);
  return std::make_unique<TerminalConsole>(keys, own, own, encoding);
}

std::unique_ptr<Console> OpenTerminal(int in, int out) { return OpenTerminal(in, out, LocaleEncoding()); }

std::unique_ptr<Console> OpenTerminalPath(const std::string& path) {
  dos::Fd fd(open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (!dos::IsTerminal(fd.get())) return NullConsole();
  const int raw = fd.get();
  return std::make_unique<TerminalConsole>(raw, raw, fd.Release(), LocaleEncoding());
}

}  // namespace console
