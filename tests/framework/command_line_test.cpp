/*
 * Checks how a door's arguments become settings: the path, the host's --name=value words, the
 * slash switches and the line choice. Parsing gives one result that also carries what went wrong,
 * at three levels: complaints about words that are ignored, a malformed line word kept for the
 * start to refuse, and a refusal that stops the start. The environment comes in as a function, so
 * that a test decides what %IRQ% finds. One test checks instead which drop file names are
 * recognised on their own.
 */
#include "framework/command_line.h"

#include <gtest/gtest.h>

#include "dropfiles/formats.h"
#include "support/temp_dir.h"

namespace {

std::string NoEnv(const std::string&) { return ""; }

framework::CommandLine Parse(const std::vector<std::string>& args) {
  return framework::ParseCommandLine(args, NoEnv);
}

TEST(CommandLine, HostWordsBesideTheDropFile) {
  // The path is found although a host word comes before it. In the sysop's name the trailing blank
  // goes but the two inner blanks stay.
  auto cl = Parse({"--node=3", "/bbs/node3/door32.sys", "--bbs=My Board", "--sysop=Jane  Doe ", "/STDIO"});
  EXPECT_EQ(cl.ConfigPath, "/bbs/node3/door32.sys");
  EXPECT_TRUE(cl.NamesDropFile);
  EXPECT_EQ(cl.Node, 3);
  EXPECT_EQ(cl.BbsName, "My Board");
  EXPECT_EQ(cl.SysopName, "Jane  Doe");
  ASSERT_TRUE(cl.Line);
  EXPECT_EQ(cl.Line->kind, serial::LineChoice::kStdio);
  EXPECT_TRUE(cl.Complaints.empty());
}

// The words the door knows are no switches, whatever they hold; the rest of
// the line means what it meant before.
TEST(CommandLine, HostWordsAreNoSwitches) {
  // The values hold text that would be switches as words of their own, so a parser that searched
  // the joined line would fail here.
  auto cl = Parse({"/bbs/door.cfg", "--bbs=LOCAL", "--sysop=/5 /FD %IRQ%", "--node=2"});
  EXPECT_FALSE(cl.Local);
  EXPECT_FALSE(cl.Fossil);
  EXPECT_EQ(cl.IrqNumber, 0);
  EXPECT_FALSE(cl.Line);
  EXPECT_FALSE(cl.NamesDropFile);
  // The same switches as separate words do count, which shows that the checks above can fail.
  auto plain = Parse({"/bbs/door.cfg", "/5", "/FD"});
  EXPECT_EQ(plain.IrqNumber, 5);
  EXPECT_TRUE(plain.Fossil);
}

TEST(CommandLine, BadHostWordsAreSaidAndIgnored) {
  // A node runs from 1 to 32767, so 0 and 32768 both fall outside, and a name of blanks only
  // counts as empty.
  for (const char* word : {"--node", "--node=", "--node=x", "--node=0", "--node=32768", "--node=-1",
                           "--bbs=", "--bbs", "--sysop=  "}) {
    // The bad word comes last, after good values, so the checks below show that it does not
    // overwrite them.
    auto cl = Parse({"/bbs/door.cfg", "--node=4", "--bbs=B", "--sysop=S", word});
    ASSERT_EQ(cl.Complaints.size(), 1u) << word;
    // rfind from position 0 matches only at the start, so the complaint must open with the word as
    // it was given.
    EXPECT_EQ(cl.Complaints[0].rfind(std::string(word) + " ignored: ", 0), 0u) << cl.Complaints[0];
    EXPECT_EQ(cl.Node, 4);
    EXPECT_EQ(cl.BbsName, "B");
    EXPECT_EQ(cl.SysopName, "S");
  }
  // Another long option is a path like any other.
  EXPECT_EQ(Parse({"--nodes=3"}).ConfigPath, "--nodes=3");
  EXPECT_TRUE(Parse({"--nodes=3"}).Complaints.empty());
}

// A line word whose number names no line is kept as written, so that the
// start refuses it instead of running on another line; a good word before it
// still wins.
TEST(CommandLine, MalformedLineWordsAreKeptForTheStartToRefuse) {
  for (const char* word : {"/TCP:0", "/TCP:65536", "/tcp:abc", "/TCP:", "/SOCKET:x", "/SOCKET:-1"}) {
    auto cl = Parse({"/bbs/door32.sys", word});
    EXPECT_FALSE(cl.Line) << word;
    // The word keeps its own case, as /tcp:abc shows.
    EXPECT_EQ(cl.BadLineWord, word);
  }
  EXPECT_EQ(Parse({"/bbs/door32.sys", "/TCP:2323", "/TCP:0"}).BadLineWord, "");
  // /STDIOX and a bare STDIO only resemble a line word, so they are not held back as malformed
  // ones.
  EXPECT_EQ(Parse({"/bbs/door32.sys", "/STDIOX", "STDIO"}).BadLineWord, "");
}

TEST(CommandLine, DropFilesThatMayBeNamedAlone) {
  struct {
    const char* path;
    bool alone;
  } cases[] = {{"/bbs/node1/door32.sys", true},
               {"DOOR32.SYS", true},
               {"/a/Door.Sys", true},
               {"/a/DORINFO1.DEF", true},
               {"/a/dorinfob.def", true},
               {"/a/CALLINFO.BBS", true},
               {"/a/SFDOORS.DAT", true},
               {"/a/userinfo.dat", true},
               {"/a/TRIBBS.SYS", true},
               {"/a/PCBOARD.SYS", false},
               {"/a/USERS.SYS", false},
               {"/a/GTUSER.BBS", false},
               {"/a/dorinfo.cfg", false},
               {"/a/DORINFO10.DEF", false},
               {"/a/my-door32.sys", false},
               {"/a/door.sys/door.cfg", false},
               {"", false}};
  // The match takes the last part of the path, in any case and as a whole: DORINFO1.DEF passes,
  // DORINFO10.DEF and my-door32.sys do not, and a directory called door.sys does not count.
  for (const auto& c : cases) {
    EXPECT_EQ(dropfiles::DropFileNamedAlone(c.path) != nullptr, c.alone) << c.path;
  }
}

}  // namespace

namespace {

// Words the door does not know are said once each; the ones it knows, in
// any case, never.
TEST(CommandLine, UnknownWordsAreSaid) {
  auto known = Parse({"/bbs/door.cfg", "local", "/fd", "/5", "*3", "%IRQ%", "/stdio", "/SOCKET:4", "/TCP:99",
                      "--charset=UTF8", "--data=/opt/door"});
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(known.Complaints.empty()) << known.Complaints.front();
  EXPECT_EQ(known.Charset, framework::CallerCharset::kUtf8);
  EXPECT_EQ(known.DataDir, "/opt/door");
  EXPECT_EQ(known.Refusal, "");
  // Here --nodes=3 follows a path and is an unknown word; as the first word it would be taken as
  // the path itself.
  auto cl = Parse({"/bbs/door.cfg", "--nodes=3", "--bsb=X", "/STDOI"});
  ASSERT_EQ(cl.Complaints.size(), 3u);
  EXPECT_EQ(cl.Complaints[0], "--nodes=3 ignored: not a word the door knows");
  EXPECT_EQ(cl.Complaints[2], "/STDOI ignored: not a word the door knows");
  // The name in a word of its own is not taken, nor named as unknown.
  auto spaced = Parse({"/bbs/door.cfg", "--sysop", "Jane Doe", "--bbs", "--node=2"});
  // Only --sysop and --bbs are complained about: the stray name adds no third complaint, and
  // --node=2 after the bare --bbs is still read.
  ASSERT_EQ(spaced.Complaints.size(), 2u);
  EXPECT_EQ(spaced.Complaints[0], "--sysop ignored: write the name after '=', as --sysop=\"Jane Doe\"");
  EXPECT_EQ(spaced.SysopName, "");
  EXPECT_EQ(spaced.Node, 2);
}

TEST(CommandLine, CharsetAndDataWordsThatStopTheStart) {
  // Unlike a bad node or name, which is ignored, a bad character set or data directory sets
  // Refusal.
  for (const char* word : {"--charset=latin1", "--charset=", "--charset", "--data=", "--data"}) {
    EXPECT_NE(Parse({"/bbs/door.cfg", word}).Refusal, "") << word;
  }
  EXPECT_EQ(Parse({"/bbs/door.cfg", "--charset=ascii"}).Charset, framework::CallerCharset::kAscii);
  EXPECT_EQ(Parse({"/bbs/door.cfg"}).Charset, framework::CallerCharset::kCp437);
}

}  // namespace

namespace framework {
namespace {

TEST(CommandLine, SwitchesCountOnlyAsWordsOfTheirOwn) {
  auto env = [](const std::string& n) { return n == "IRQ" ? std::string("7") : std::string(); };
  // Each row gives the arguments and the switches they must yield. %IRQ% gives the 7 from the
  // environment after /4, which it overrides, or after /FD, but 0 when only the path stands beside
  // it. A lone * or an empty word does not stop the words after it from counting.
  struct {
    std::vector<std::string> args;
    bool local, fossil;
    int irq;
  } cases[] = {
      {{"/usr/local/bbs/door.cfg"}, false, false, 0},
      {{"door.cfg", "LOCAL"}, true, false, 0},
      {{"local"}, true, false, 0},
      {{"door.cfg", "/5", "/FD"}, false, true, 5},
      {{"door.cfg", "/FD", "/5"}, false, true, 5},
      {{"door.cfg /12 /fd"}, false, true, 12},
      {{"/5door.cfg"}, false, false, 0},
      {{"door.cfg", "/4", "%IRQ%"}, false, false, 7},
      {{"door.cfg", "%IRQ%"}, false, false, 0},
      {{"door.cfg", "/FD", "%IRQ%"}, false, true, 7},
      {{"door.cfg", "*", "/9"}, false, false, 9},
      {{"door.cfg", "", "/FD"}, false, true, 0},
  };
  for (const auto& c : cases) {
    CommandLine cl = ParseCommandLine(c.args, env);
    EXPECT_EQ(cl.Local, c.local) << c.args[0];
    EXPECT_EQ(cl.Fossil, c.fossil) << c.args[0];
    EXPECT_EQ(cl.IrqNumber, c.irq) << c.args[0];
  }
}

TEST(CommandLine, AnExistingPathWithBlanksStaysWholeAndAWholeLineIsSplit) {
  vt::TempDir dir;
  // The file has to exist: that is what separates a path with a blank in it from a whole command
  // line passed as one argument.
  std::string path = dir.Write("my door.cfg", "");
  auto none = [](const std::string&) { return std::string(); };
  EXPECT_EQ(ParseCommandLine({path}, none).ConfigPath, path);
  CommandLine whole = ParseCommandLine({"door.cfg LOCAL /FD"}, none);
  EXPECT_EQ(whole.ConfigPath, "door.cfg");
  EXPECT_TRUE(whole.Local);
  EXPECT_TRUE(ParseCommandLine({"door.cfg local"}, none).Local);
  // A host that hands over its whole line keeps the quotes a shell would take.
  CommandLine quoted = ParseCommandLine({"door32.sys --bbs=\"My Board\" --sysop=\"Jane Doe\""}, none);
  // The quotes hold the blank inside the value and are then removed.
  EXPECT_EQ(quoted.BbsName, "My Board");
  EXPECT_EQ(quoted.SysopName, "Jane Doe");
}

}  // namespace
}  // namespace framework
