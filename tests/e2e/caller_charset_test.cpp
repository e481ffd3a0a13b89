// A caller on a UTF-8 terminal, or one that takes 7-bit text only: the frame
// as that terminal shows it, read back through libvterm in UTF-8.
#include <gtest/gtest.h>

#include "support/pty_program.h"
#include "support/temp_dir.h"

namespace {

// Repeats a string and not a char, because the UTF-8 rule character takes three bytes.
std::string Times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(CallerCharset, FrameOnAUtf8AndAnAsciiTerminal) {
  struct {
    const char* charset;
    std::string rule;
  } cases[] = {{"utf8", "\u2500"}, {"ascii", "-"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charset);
    vt::TempDir dir;
    // Byte 0x82 is an e with an acute accent in code page 437. The UTF-8 caller must see that
    // letter, the ASCII caller a plain "e".
    vt::WriteQuoteFiles(dir.path(), {"Caf\x82 au lait.|  - Anon"});
    std::string drop = dir.Write("node1/door32.sys",
                                 "2\r\n-1\r\n38400\r\nHost\r\n7\r\nDana Whitfield\r\n"
                                 "NightOwl\r\n30\r\n45\r\n1\r\n1\r\n");
    vt::PtyProgram door(
        {.argv = {ORACLUM_BIN, drop, std::string("--charset=") + c.charset}, .cwd = dir.path()});
    ASSERT_TRUE(door.WaitForText("By Brindlewick Software " + Times(c.rule, 2))) << door.Screen();
    // The length is in bytes: two rule characters are 6 bytes in UTF-8 and 2 in ASCII.
    EXPECT_EQ(door.Row(2).substr(0, 2 * c.rule.size()), Times(c.rule, 2)) << door.Screen();
    EXPECT_TRUE(door.WaitForText(std::string(c.charset) == "utf8" ? "Caf\u00e9 au lait." : "Cafe au lait."))
        << door.Screen();
    // The accented letter arrives as two bytes and must still work as the key that ends the pause.
    door.Send(std::string(c.charset) == "utf8" ? "\u00e9" : "k");
    EXPECT_TRUE(door.WaitForText("reloads.")) << door.Screen();
    EXPECT_EQ(door.WaitExit(10), 0);
    if (std::string(c.charset) == "ascii") {
      // Looks at the raw output, so a stray high byte is caught even where the screen would not
      // show it.
      for (char b : door.Output()) ASSERT_LT(static_cast<unsigned char>(b), 0x80) << door.Output();
    }
  }
}

}  // namespace
