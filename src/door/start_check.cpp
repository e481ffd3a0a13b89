/*
 * Tries out what a visit would need and writes one line per finding, without running the door.
 * RunStartCheck parses the command line into a session, and CheckDropFile fills that session from
 * the configuration and the drop file. The write-back and line checks read what it left there, so
 * they run only after it succeeds. The quote files and logs depend on the data directory alone and
 * are checked even when the drop file fails. Findings gathers the text and turns the number of
 * problems into the exit code.
 */
#include "door/start_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "door/quote_files.h"
#include "dos/basic_text.h"
#include "dos/descriptor.h"
#include "dos/fd.h"
#include "dos/path_parts.h"
#include "dos/run_error.h"
#include "dropfiles/door32_sys.h"
#include "dropfiles/formats.h"
#include "framework/command_line.h"
#include "framework/configuration.h"
#include "framework/data_dir.h"
#include "framework/drop_file_table.h"
#include "framework/error_report.h"
#include "framework/line_choice.h"
#include "framework/standard_error.h"
#include "quotedb/pair_check.h"
#include "quotedb/quote_index.h"

namespace door {
namespace {

// Appends to the caller's string, which must outlive it. Only Problem counts towards the exit
// code; a run with nothing but warnings still ends in "ready" and 0.
class Findings {
 public:
  explicit Findings(std::string& out) : out_(out) {}
  void Ok(const std::string& what) { out_ += what + "\n"; }
  void Warn(const std::string& what) { out_ += "warning: " + what + "\n"; }
  void Problem(const std::string& what) {
    out_ += "problem: " + what + "\n";
    ++problems_;
  }
  // Writes the closing line, so it is called once, after the last finding.
  int End() {
    if (problems_ == 0)
      out_ += "ready\n";
    else
      out_ += std::to_string(problems_) + (problems_ == 1 ? " problem\n" : " problems\n");
    return problems_ == 0 ? 0 : 1;
  }

 private:
  std::string& out_;
  int problems_ = 0;
};

std::string RunErrorText(const dos::RunError& e) {
  std::string text = framework::ErrorMessage(e.ErrNum) + " (error " + std::to_string(e.ErrNum);
  if (e.ErrLine != 0) text += " in line " + std::to_string(e.ErrLine);
  return text + ")";
}

// AT_EACCESS asks for the effective user, as opening the file would; plain access asks for the
// real one. A path that does not exist also gives false.
bool MayWrite(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

// A node token the environment and --node leave empty makes a path that
// names no node's file.
void CheckNodeTokens(framework::Session& session, Findings& f) {
  // A drop file named alone leaves no configuration lines, hence no tokens to look for.
  if (session.ConfigLines.empty()) return;
  // Upper case on both sides of the search, so %pcbnode% is found as well.
  std::string line = dos::UpperCase(session.ConfigLines[0]);
  for (const char* name : {"PCBNODE", "WCNODEID"}) {
    if (line.find(std::string("%") + name + "%") == std::string::npos) continue;
    if (session.GetEnv(name).empty() && !session.Command.Node) {
      f.Problem(std::string("%") + name + "% has no value: give --node=N or set " + name);
    }
  }
}

// The configuration (or the drop file named alone) and the reader; true
// when the drop file was read.
bool CheckDropFile(framework::Session& session, dos::Clock& clock, Findings& f) {
  // Besides reporting, this leaves DropFilePath, DropFile and Record in the session for
  // CheckWriteBack and CheckLine; after false they may be unset or half filled.
  const framework::CommandLine& cl = session.Command;
  if (dos::Trimmed(cl.ConfigPath).empty()) {
    f.Problem("no configuration file or drop file named");
    return false;
  }
  std::string upper;
  if (cl.NamesDropFile) {
    session.DropFilePath = cl.ConfigPath;
    upper = dos::UpperCase(cl.ConfigPath);
  } else {
    try {
      upper = framework::ReadConfiguration(session, cl.ConfigPath);
    } catch (const dos::RunError& e) {
      // Running out of lines is a fault in the file's content, so it gets its own wording; other
      // errors are explained from the path.
      if (e.ErrNum == dos::kInputPastEnd) {
        f.Problem("configuration file " + cl.ConfigPath +
                  " has fewer than 4 lines: the drop file, the BBS's name, the sysop's first and last name");
      } else {
        f.Problem("configuration file " + cl.ConfigPath + ": " + framework::WhyUnreadable(cl.ConfigPath) +
                  ", " + RunErrorText(e));
      }
      return false;
    }
    f.Ok("configuration: " + cl.ConfigPath + " names the drop file " + session.DropFilePath);
    CheckNodeTokens(session, f);
  }
  // The format is chosen from the upper-cased name before the file is opened; a null result means
  // that no reader takes it.
  session.DropFile = dropfiles::ChooseDropFile(upper);
  if (!session.DropFile) {
    f.Problem("not a drop file the door reads: " + session.DropFilePath);
    return false;
  }
  dropfiles::DropContext dc = framework::MakeDropContext(session, clock);
  try {
    session.DropFile->Read(dc);
  } catch (const dropfiles::DropFileMissing& missing) {
    // The exception may name a file other than the drop file itself; with no name in it, the
    // context's path is reported.
    std::string path = missing.path.empty() ? dc.path : missing.path;
    f.Problem("cannot open drop file " + path + ": " + framework::WhyUnreadable(path));
    return false;
  } catch (const dos::RunError& e) {
    f.Problem("cannot read drop file " + dc.path + ": " + RunErrorText(e));
    return false;
  } catch (const dropfiles::DropFileEnd& end) {
    // The reader can end the visit without an error number; an empty message is reported as a
    // caller who is gone.
    f.Problem("drop file " + dc.path + ": " + (end.message.empty() ? "the caller is gone" : end.message));
    return false;
  }
  const auto& rec = session.Record;
  f.Ok("drop file: " + dc.path + " (" + session.DropFile->Name + "), caller " + rec.UserName + ", " +
       std::to_string(rec.TimeLeft) + " minutes left, " + (rec.AnsiMode == -1 ? "ANSI" : "no ANSI"));
  return true;
}

void CheckWriteBack(const framework::Session& session, Findings& f) {
  // A format without a Write function is not written back, so its permissions do not matter.
  if (!session.DropFile->Write) return;
  const std::string& path = session.DropFilePath;
  if (!MayWrite(path)) {
    f.Problem("the drop file cannot be written back: " + path + " is not writable");
  } else if (!MayWrite(dos::DirectoryOf(path))) {
    f.Ok("write-back: " + path + " in place (its directory takes no temporary file)");
  } else {
    f.Ok("write-back: " + path);
  }
}

void CheckLogs(const framework::CommandLine& cl, Findings& f) {
  std::string dir = framework::DataDirectoryName(cl);
  std::string log = framework::DataFile(cl, "LINTEX.ERR");
  // An existing log must itself be writable; one still to be created needs a writable directory,
  // which is the current one when DataDir is empty.
  bool ok =
      ::access(log.c_str(), F_OK) == 0 ? MayWrite(log) : MayWrite(cl.DataDir.empty() ? "." : cl.DataDir);
  if (ok)
    f.Ok("logs: LINTEX.ERR and ORACLUM.ERR in " + dir);
  else
    f.Problem("the door cannot write its logs in " + dir);
}

// Both files there and readable, and an index that fits the quotes: read as
// the door reads them (one open each, under the doors' shared lock), checked
// as every writer checks the pair.
void CheckQuoteFiles(const framework::CommandLine& cl, dos::Clock& clock, Findings& f) {
  std::string dir = framework::DataDirectoryName(cl);
  // The read lock lasts as long as this object, so all the checks below see the same pair.
  QuoteFiles files(framework::DataFile(cl, quotedb::kDataName),
                   framework::DataFile(cl, quotedb::kPointerName),
                   framework::DataFile(cl, quotedb::kLockName), clock);
  bool there = true;
  for (const char* name : {quotedb::kDataName, quotedb::kPointerName}) {
    // This compares pointers, not text, which works because name was copied from the same
    // constant.
    const OpenQuoteFile& file = name == quotedb::kDataName ? files.data : files.pointer;
    if (!file.missing) continue;
    std::string path = framework::DataFile(cl, name);
    f.Problem("cannot open quote file " + std::string(name) + " in " + dir + ": " +
              framework::WhyUnreadable(path));
    // The loop goes on, so that two missing files are both reported in one run.
    there = false;
  }
  if (!there) return;
  try {
    // The same count PickQuoteIndex draws from: one less than the entries in the file, with the
    // size capped at INT32_MAX before the cast.
    int64_t quotes =
        quotedb::EntriesInSize(static_cast<uint32_t>(std::min<int64_t>(files.pointer.size, INT32_MAX))) - 1;
    // The first entry must point to offset 0, the start of QUOTE.DAT. The read comes before the
    // count test, so an index too short for one entry throws and is reported by the catch below.
    if (ReadQuoteEntry(files, 0) != 0 || quotes < 1) {
      f.Problem("QUOTE.PTR holds no quote of QUOTE.DAT: run quoteview /P in " + dir);
      return;
    }
    ReadQuoteLine(files, 0);  // a QUOTE.DAT that is no regular file is refused here
    // Comes last because it compares the whole pair; the single reads above have already turned
    // away files that cannot be read at all.
    if (!quotedb::PairFits(files.data.fd.get(), files.data.size, files.pointer.fd.get(),
                           files.pointer.size)) {
      f.Problem("QUOTE.PTR does not fit QUOTE.DAT: run quoteview /P in " + dir);
      return;
    }
    f.Ok("quote files: " + std::to_string(quotes) + " quotes in " + dir);
  } catch (const dos::RunError& e) {
    f.Problem("cannot read the quote files in " + dir + ": " + RunErrorText(e));
  }
}

// Puts the choice into words together with its reason. ChooseLine returns only the kind and its
// values, so the reason is worked out again here and has to keep in step with how the choice is
// made.
std::string LineFound(const framework::Session& session, const serial::LineChoice& choice) {
  const framework::CommandLine& cl = session.Command;
  std::string why = cl.Line ? "named on the command line" : "";
  switch (choice.kind) {
    case serial::LineChoice::kStdio: {
      bool socket = dos::IsSocket(0);
      if (why.empty()) {
        why = dos::IsTerminal(0) ? "standard input is a terminal"
              : socket           ? "standard input is a socket"
                                 : "no other line named or found";
      }
      return "line: standard input and output (" + why + ")";
    }
    case serial::LineChoice::kSocket: {
      // The variable is looked at first: when it is set it is given as the source, otherwise the
      // handle is put down to the drop file.
      if (why.empty())
        why = !session.GetEnv("DOOR_SOCKET_FD").empty() ? "DOOR_SOCKET_FD" : "DOOR32.SYS line 2";
      return "line: the socket on descriptor " + std::to_string(choice.fd) + " (" + why + ")";
    }
    case serial::LineChoice::kTcp:
      // No connection is made, so the finding says nothing about whether the port answers.
      return "line: a connection to 127.0.0.1:" + std::to_string(choice.port) + " (" + why +
             "; not tried here)";
    case serial::LineChoice::kSerialDevice:
      return "line: the serial device " + choice.device + " (ORACLUM_COM" +
             std::to_string(session.Record.ComPort) + ")";
    // Leaves the switch for the line after it, which covers a port of 0.
    case serial::LineChoice::kClosed: break;
  }
  return "line: none, the drop file's port is 0 (nothing reaches a caller)";
}

void CheckLine(const framework::Session& session, Findings& f) {
  // A local visit has no line to a caller, so none is chosen or tested.
  if (session.Record.BaudRate == "LOCAL") {
    f.Ok("line: none, the drop file says the visit is local");
    return;
  }
  serial::LineChoice choice = framework::ChooseLine(session.Command, session.GetEnv, session.Record.ComPort,
                                                    dropfiles::Door32HandleOf(session.Carried));
  std::string found = LineFound(session, choice);
  struct stat st {};
  // Only a socket and a serial device can fail here. The descriptor must be an open socket in this
  // very process, so the check has to be started the way the BBS starts the door; for a device,
  // stat asks only whether its path can be reached.
  if (choice.kind == serial::LineChoice::kSocket && !dos::IsSocket(choice.fd)) {
    f.Problem(found + ": descriptor " + std::to_string(choice.fd) + " is not an open socket");
  } else if (choice.kind == serial::LineChoice::kSerialDevice && ::stat(choice.device.c_str(), &st) != 0) {
    f.Problem(found + ": " + framework::WhyUnreadable(choice.device));
  } else {
    f.Ok(found);
  }
}

}  // namespace

int RunStartCheck(const std::vector<std::string>& args, const framework::EnvLookup& env, dos::Clock& clock,
                  std::string& out) {
  Findings f(out);
  framework::Session session(framework::ParseCommandLine(args, env), env);
  const framework::CommandLine& cl = session.Command;
  for (const auto& complaint : cl.Complaints) f.Warn(complaint);
  // A refused command line is counted, but the remaining checks still run, so one run shows as
  // much as it can.
  if (!cl.Refusal.empty()) f.Problem(cl.Refusal);
  // Without a usable data directory, the quote file and log checks would only repeat the same
  // fault, so the run ends here.
  if (std::string fault = framework::DataDirectoryFault(cl); !fault.empty()) {
    f.Problem(fault);
    return f.End();
  }
  if (cl.Local) {
    f.Ok("a local run: no drop file, no line");
  } else if (CheckDropFile(session, clock, f)) {
    CheckWriteBack(session, f);
    CheckLine(session, f);
  }
  CheckQuoteFiles(cl, clock, f);
  CheckLogs(cl, f);
  return f.End();
}

}  // namespace door
