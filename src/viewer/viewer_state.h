#pragma once
// What the viewer's routines share: its settings and loop state, the paths of
// the quote files, and the screen, clock and random source of the run.
#include <cstdint>
#include <string>

#include "console/console.h"
#include "dos/clock.h"

namespace viewer {

struct ViewerState {
  int16_t DelaySecs = 20;
  int16_t BackColor = 1;
  int16_t ForeColor = 15;
  bool ShowAll = false;
  bool Repeat = false;
  bool Endless = false;
  int32_t LoopsLeft = 0;
  int32_t QuoteNumber = 0;  // 1-based; 0 = none chosen
  int32_t EntryCount = 0;
  std::string LineBuffer;
  std::string VersionText = "1.9";
  std::string DataPath = "QUOTE.DAT";
  std::string PointerPath = "QUOTE.PTR";
  bool PairChecked = false;  // the start's check of the pair is made once

  int32_t QuoteCount() const { return EntryCount - 1; }
};

// The longest quote line read, in bytes.
constexpr int kLineBufferBytes = 1299;

struct Viewer {
  Viewer(console::Console& con, dos::Clock& clk, dos::Random& rnd) : console(con), clock(clk), random(rnd) {}

  // The console cannot report its colour, so the last one set is kept here.
  void SetTextColor(int fore, int back) {
    textFore = fore;
    textBack = back;
    console.SetColor(fore, back);
  }

  ViewerState state;
  console::Console& console;
  dos::Clock& clock;
  dos::Random& random;
  int textFore = 7;
  int textBack = 0;
};

// Thrown by EndViewer: unwinds to RunViewer, which returns the code once the
// open files are closed, so that main can restore the terminal and exit.
struct ViewerExit {
  int code;
  std::string message = {};  // one line for standard error, once the screen is restored
};

}  // namespace viewer
