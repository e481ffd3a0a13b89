/*
 * Starts a program in a session of its own on a pseudo-terminal and lets a test type at it and
 * inspect its screen. One reader thread takes the output from the master, and under a single lock
 * appends it to the raw log, feeds the terminal emulation and raises a generation counter that
 * waiting calls watch. Replies from the emulation go back to the master on that same thread.
 * Reaping the process stores its exit code and then waits for the remaining output. The reader
 * must be stopped before the master is closed.
 */
#include "support/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace vt {
namespace {

using Clock = std::chrono::steady_clock;

// Longest sleep between two checks in WaitUntil, so a predicate about something other than output,
// such as a file, is still noticed.
constexpr auto kPollSlice = std::chrono::milliseconds(20);
constexpr auto kDrainLimit = std::chrono::seconds(3);
constexpr double kSendTimeoutSeconds = 5;

// Passed through so that sanitized builds of the programs keep their settings.
constexpr const char* kInheritedVariables[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"};

Clock::time_point Deadline(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A variable that is set but empty yields the empty string; the fallback serves only an unset one.
std::string GetEnv(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value ? value : fallback;
}

std::vector<std::string> BuildEnvironment(const RunOptions& options) {
  std::map<std::string, std::string> env = {
      {"PATH", GetEnv("PATH", "/usr/local/bin:/usr/bin:/bin")},
      {"HOME", GetEnv("HOME", "/")},
      {"TERM", "xterm"},
      {"LANG", "C.UTF-8"},
      {"LC_ALL", "C.UTF-8"},
  };
  for (const char* name : kInheritedVariables)
    if (const char* value = std::getenv(name)) env[name] = value;
  // Later steps win: the caller's values replace the base and inherited ones, and a name in
  // unsetEnv is removed even if env has just set it.
  for (const auto& [name, value] : options.env) env[name] = value;
  for (const auto& name : options.unsetEnv) env.erase(name);
  std::vector<std::string> entries;
  for (const auto& [name, value] : env) entries.push_back(name + "=" + value);
  return entries;
}

// posix_spawn doesn't search PATH, so the search happens here, in the PATH the program itself will
// get. An empty entry means the current directory: for "/bin::/opt" and the name "vi" the
// candidates are /bin/vi, ./vi and /opt/vi. A name that isn't found is returned unchanged.
std::string ResolveProgram(const std::string& name, const std::vector<std::string>& env) {
  if (name.find('/') != std::string::npos) return name;
  std::string path;
  for (const auto& entry : env)
    if (entry.rfind("PATH=", 0) == 0) path = entry.substr(5);
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return name;
}

// The pointers refer to the strings' own buffers, so the vector must outlive their use and stay
// unmodified meanwhile. The null at the end is the terminator that argv and envp need.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Ends the lifetime of the spawn attributes and file actions in one place.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
};

}  // namespace

PtyProgram::PtyProgram(RunOptions options)
    : screen_(options.rows, options.cols, [this](std::string_view bytes) { WriteReply(bytes); }) {
  if (options.argv.empty()) throw std::invalid_argument("PtyProgram: empty argv");
  int wake[2];
  if (pipe2(wake, O_CLOEXEC) != 0) Fail("pipe2");
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  // The destructor doesn't run for an object whose constructor throws, so the descriptors opened
  // so far are closed here.
  try {
    Spawn(options);
  } catch (...) {
    close(wakeRead_);
    close(wakeWrite_);
    if (master_ >= 0) close(master_);
    throw;
  }
  // Started last, when the master and the wake pipe are in place for the loop to poll.
  reader_ = std::thread([this] { ReadLoop(); });
}

void PtyProgram::Spawn(const RunOptions& options) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) Fail("posix_openpt");
  char slaveName[128];
  if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, slaveName, sizeof slaveName) != 0)
    Fail("pty set-up");
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  // Set before the program starts, so that its first query already gives the requested size.
  ioctl(master_, TIOCSWINSZ, &size);
  // With a non-blocking master a full input queue gives EAGAIN instead of a stuck write, which
  // lets Send keep its deadline.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  // Held open until the child has it too, so that the reader never sees a
  // hang-up before the program has started.
  int slave = open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) Fail(std::string("open ") + slaveName);
  termios modes{};
  if (tcgetattr(slave, &modes) == 0) {
    // Makes the kernel's line editing erase a whole UTF-8 character instead of one byte.
    modes.c_iflag |= IUTF8;
    tcsetattr(slave, TCSANOW, &modes);
  }

  SpawnSetup setup;
  sigset_t signals;
  // Blocked and ignored signals survive an exec. The empty mask and the full set of defaults keep
  // the test process's own signal state from reaching the program.
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&setup.attr, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&setup.attr, &signals);
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // The new session leader opens the slave without O_NOCTTY, which makes it
  // the controlling terminal.
  int terminalFd = options.stdinIsPty ? 0 : 1;
  posix_spawn_file_actions_addopen(&setup.actions, terminalFd, slaveName, O_RDWR, 0);
  if (options.stdinIsPty) posix_spawn_file_actions_adddup2(&setup.actions, 0, 1);
  posix_spawn_file_actions_adddup2(&setup.actions, terminalFd, 2);
  if (!options.stdinIsPty) posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  // The actions run in the order they were added, so the copy onto 3 comes before the closing of
  // what lies above it: from 4 up with a passed descriptor, otherwise from 3 up.
  if (options.passFd >= 0) posix_spawn_file_actions_adddup2(&setup.actions, options.passFd, 3);
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, options.passFd >= 0 ? 4 : 3);
  // The exec follows the directory change, so a relative argv[0] containing a slash is looked up
  // from cwd.
  if (!options.cwd.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions, options.cwd.c_str());

  std::vector<std::string> envStrings = BuildEnvironment(options);
  std::vector<std::string> argStrings = options.argv;
  std::string program = ResolveProgram(argStrings[0], envStrings);
  std::vector<char*> argv = CStrings(argStrings);
  std::vector<char*> envp = CStrings(envStrings);
  int error = posix_spawn(&pid_, program.c_str(), &setup.actions, &setup.attr, argv.data(), envp.data());
  // Needed on success as well: while this copy stayed open, the reader would get no EIO when the
  // program ends.
  close(slave);
  if (error != 0) {
    pid_ = -1;
    // posix_spawn returns its error number, while Fail builds its message from errno.
    errno = error;
    Fail("cannot start " + options.argv[0] + (options.cwd.empty() ? "" : " in " + options.cwd));
  }
}

// A program that has already ended is just reaped; otherwise its group is killed first, so the
// blocking wait can finish. The reader is joined before the descriptors it polls are closed.
PtyProgram::~PtyProgram() {
  if (pid_ > 0 && !Reap(false)) {
    Kill(SIGKILL);
    Reap(true);
  }
  StopReader();
  if (master_ >= 0) close(master_);
  close(wakeRead_);
  close(wakeWrite_);
}

void PtyProgram::ReadLoop() {
  char buffer[65536];
  for (;;) {
    pollfd fds[2] = {{master_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Checked ahead of the master, so a stop request takes effect even while output keeps coming;
    // what is still unread is then left.
    if (fds[1].revents) break;
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      std::lock_guard lock(mutex_);
      output_.append(buffer, static_cast<size_t>(n));
      screen_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
      // Raised under the same lock as the log and the screen, so whoever sees the new number also
      // sees the new contents.
      ++generation_;
      changed_.notify_all();
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    } else {
      break;  // EIO: every slave descriptor is closed and the rest was read
    }
  }
  std::lock_guard lock(mutex_);
  // Set however the loop ended, which releases a Drain that is waiting for it.
  eof_ = true;
  ++generation_;
  changed_.notify_all();
}

void PtyProgram::StopReader() {
  // After Hangup the thread is already joined, so the destructor's second call returns here.
  if (!reader_.joinable()) return;
  char wake = 1;
  ssize_t ignored = write(wakeWrite_, &wake, 1);
  (void)ignored;
  reader_.join();
}

// Called by libvterm from the reader thread, under the lock.
void PtyProgram::WriteReply(std::string_view bytes) {
  if (master_ < 0 || hungUp_) return;
  // Tried once, and what doesn't fit is dropped: waiting here would stop the reading of output, on
  // which the program may itself be blocked.
  ssize_t ignored = write(master_, bytes.data(), bytes.size());
  (void)ignored;
}

void PtyProgram::Send(std::string_view bytes) {
  if (hungUp_) throw std::logic_error("PtyProgram::Send after Hangup");
  // One deadline covers the whole call, however many partial writes it takes.
  auto deadline = Deadline(kSendTimeoutSeconds);
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) Fail("PtyProgram::Send");
    if (Clock::now() >= deadline) throw std::runtime_error("PtyProgram::Send: the program takes no input");
    pollfd fd{master_, POLLOUT, 0};
    poll(&fd, 1, 10);
  }
}

bool PtyProgram::WaitUntil(const std::function<bool()>& pred, double timeoutSeconds) {
  auto deadline = Deadline(timeoutSeconds);
  for (;;) {
    // The counter is read before the predicate runs. Output that arrives between the check and the
    // wait then makes the two numbers differ, and the wait ends at once. The predicate is called
    // without the lock because the accessors take it themselves, and the mutex isn't recursive.
    uint64_t seen = Locked([&] { return generation_; });
    if (pred()) return true;
    std::unique_lock lock(mutex_);
    auto now = Clock::now();
    if (now >= deadline) return false;
    changed_.wait_until(lock, std::min(deadline, now + kPollSlice), [&] { return generation_ != seen; });
  }
}

bool PtyProgram::WaitForText(std::string_view utf8, double timeoutSeconds) {
  return WaitUntil([&] { return Locked([&] { return screen_.Contains(utf8); }); }, timeoutSeconds);
}

bool PtyProgram::Reap(bool block) {
  // A process can be waited for only once, so later calls answer from the stored code.
  if (exitCode_) return true;
  if (pid_ <= 0) return false;
  int status = 0;
  pid_t got;
  do got = waitpid(pid_, &status, block ? 0 : WNOHANG);
  while (got < 0 && errno == EINTR);
  if (got != pid_) return false;
  // An exit with 3 gives 3; death by SIGSEGV, 11, gives 139.
  exitCode_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  // The process may be gone while its last output is still on the way through the terminal.
  Drain();
  return true;
}

// Bounded: a descendant that keeps the terminal open must not hang a test.
void PtyProgram::Drain() {
  std::unique_lock lock(mutex_);
  changed_.wait_until(lock, Clock::now() + kDrainLimit, [&] { return eof_; });
}

bool PtyProgram::Exited() { return Reap(false); }

int PtyProgram::WaitExit(double timeoutSeconds) {
  auto deadline = Deadline(timeoutSeconds);
  while (!Reap(false)) {
    if (Clock::now() >= deadline) {
      Kill(SIGKILL);
      Reap(true);
      // Reap has stored the real status by now, so a later WaitExit returns that, 137 after the
      // SIGKILL, instead of -1.
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return *exitCode_;
}

void PtyProgram::Kill(int signal) {
  // The negative number addresses the process group, whose id equals the pid because the program
  // was started as a session leader. Once reaped, the pid may belong to another process, hence the
  // check of the exit code.
  if (pid_ > 0 && !exitCode_) kill(-pid_, signal);
}

void PtyProgram::Hangup() {
  if (hungUp_) return;
  // Must come before the lock: the reader takes the mutex on its way out, so joining it while
  // holding the mutex would deadlock.
  StopReader();
  std::lock_guard lock(mutex_);
  hungUp_ = true;
  eof_ = true;
  close(master_);
  master_ = -1;
}

std::string PtyProgram::Row(int row) const {
  return Locked([&] { return screen_.Row(row); });
}

std::string PtyProgram::Text(int row, int col, int len) const {
  return Locked([&] { return screen_.Text(row, col, len); });
}

std::string PtyProgram::Screen() const {
  return Locked([&] { return screen_.Dump(); });
}

Cell PtyProgram::At(int row, int col) const {
  return Locked([&] { return screen_.At(row, col); });
}

namespace {
// Reads the screen directly, so the caller must hold the lock. Colours 7, 12 and -1 give "7c?".
template <class Pick>
std::string ColourMap(const vt::Screen& screen, int row, int col, int len, Pick pick) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string map;
  for (int c = col; c < col + len; ++c) {
    int colour = pick(screen.At(row, c));
    map += colour >= 0 && colour < 16 ? kDigits[colour] : '?';
  }
  return map;
}
}  // namespace

std::string PtyProgram::FgMap(int row, int col, int len) const {
  return Locked([&] { return ColourMap(screen_, row, col, len, [](const Cell& c) { return c.fg; }); });
}

std::string PtyProgram::BgMap(int row, int col, int len) const {
  return Locked([&] { return ColourMap(screen_, row, col, len, [](const Cell& c) { return c.bg; }); });
}

CursorPos PtyProgram::Cursor() const {
  return Locked([&] { return screen_.Cursor(); });
}

bool PtyProgram::CursorVisible() const {
  return Locked([&] { return screen_.CursorVisible(); });
}

int PtyProgram::Bells() const {
  return Locked([&] { return screen_.Bells(); });
}

std::string PtyProgram::Output() const {
  return Locked([&] { return output_; });
}

}  // namespace vt
