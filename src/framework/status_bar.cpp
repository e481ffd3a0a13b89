#include "framework/status_bar.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "dos/basic_text.h"
#include "dropfiles/formats.h"
#include "framework/numeric_picture.h"

namespace framework {
namespace {

constexpr int kBarTop = kLastTextRow + 1;
constexpr int kBarBottom = 25;

// Four digits from column 70 above 999, else three ending at column 73.
BarItem Minutes(int row, int minutes) {
  if (minutes > 999) return {row, 70, NumericPicture("####", minutes)};
  return {row, 71, NumericPicture("###", minutes)};
}

std::string TimesOnText(int timesOn) {
  if (timesOn > 9999) return NumericPicture("##,###", timesOn);
  if (timesOn > 999) return NumericPicture("#,###", timesOn);
  if (timesOn > 99) return NumericPicture("###", timesOn);
  if (timesOn > 9) return NumericPicture("##", timesOn);
  return dos::TextOf(timesOn) + " ";  // as a plain number prints
}

int EndColumn(const BarItem& item) { return item.Col + static_cast<int>(item.Text.size()); }

}  // namespace

std::vector<BarItem> StatusBarItems(const Session& session, const dos::LocalTime& now) {
  const auto& rec = session.Record;
  using dos::DigitsOf;
  std::vector<BarItem> items;
  items.push_back({kBarTop, 1, std::string(console::kCols, ' ')});
  items.push_back({kBarBottom, 1, std::string(console::kCols, ' ')});

  std::string node = dos::DigitsOf(rec.NodeNum);
  if (rec.NodeNum < 10) node += ' ';
  items.push_back({kBarTop, 1, node, 14, 4});
  std::string corrected = rec.LocalMode == 0 && rec.ErrorCorrected != 0 ? "E" : "";
  BarItem user{kBarTop, 1 + static_cast<int>(node.size()),
               "(" + rec.BaudRate + corrected + ") " + rec.UserName};
  items.push_back(user);
  // Centred, unless the name already reaches that far: then just after it.
  std::string door = session.DoorName + session.DoorVersion;
  int centred = (79 - static_cast<int>(door.size())) / 2;
  int afterName = EndColumn(user);
  items.push_back({kBarTop, afterName > centred ? afterName + 2 : centred, door});
  items.push_back(Minutes(kBarTop, rec.TimeUsed));
  using enum dropfiles::DropFileKind;
  auto kind = session.DropFile ? session.DropFile->Kind : kNone;
  if (kind == kPcboardSys || kind == kUsersSys) {
    items.push_back({kBarTop, 74, rec.SysopNextFlag, 16, 7});  // blinking black
  }
  items.push_back({kBarTop, 75, rec.LogonTime});

  items.push_back({kBarBottom, 1, rec.AnsiMode == -1 ? "G" : "A"});
  items.push_back({kBarBottom, 3, "(" + rec.LastDate + ")  "});
  // The first number is a field that is never set.
  items.push_back({kBarBottom, 15, "Sec(0)=" + dos::DigitsOf(rec.SecLevel)});
  BarItem timesOn{kBarBottom, 27, "Times On=" + TimesOnText(rec.TimesOn)};
  items.push_back(timesOn);
  items.push_back({kBarBottom, EndColumn(timesOn),
                   "  Up:Dn=" + dos::DigitsOf(rec.Uploads) + ":" + dos::DigitsOf(rec.Downloads)});
  items.push_back({kBarBottom, 60, "HOME=Help"});
  items.push_back(Minutes(kBarBottom, rec.TimeRemaining));
  items.push_back({kBarBottom, 75, dos::HourMinute(now)});
  return items;
}

void DrawStatusBar(Screen& screen, const Session& session, const dos::LocalTime& now) {
  auto& con = screen.Console;
  // No one sees the null console: only the cursor the bar would leave.
  if (!con.Seen()) {
    con.GotoXY(screen.CursorRow, screen.CursorCol);
    return;
  }
  con.ShowCursor(false);
  con.SetViewport(1, kBarBottom);
  // The items laid over each other first, then each row sent once, a piece
  // per colour: the same cells as painting item over item, in half the bytes.
  struct Cell {
    char glyph = ' ';
    int fore = 0, back = 7;
  };
  std::array<std::array<Cell, console::kCols>, kBarBottom - kBarTop + 1> rows{};
  for (const BarItem& item : StatusBarItems(session, now)) {
    // A piece that starts beyond column 80 is not shown at all; the rest is
    // cut at column 80.
    if (item.Text.empty() || item.Col > console::kCols || item.Row < kBarTop || item.Row > kBarBottom)
      continue;
    auto& row = rows[static_cast<size_t>(item.Row - kBarTop)];
    for (size_t i = 0; i < item.Text.size() && item.Col + static_cast<int>(i) <= console::kCols; ++i)
      row[static_cast<size_t>(item.Col - 1) + i] = {item.Text[i], item.Fore, item.Back};
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto& row = rows[r];
    for (size_t start = 0; start < row.size();) {
      size_t end = start;
      std::string piece;
      while (end < row.size() && row[end].fore == row[start].fore && row[end].back == row[start].back)
        piece += row[end++].glyph;
      con.SetColor(row[start].fore, row[start].back);
      con.PutText(kBarTop + static_cast<int>(r), static_cast<int>(start) + 1, piece);
      start = end;
    }
  }
  con.SetViewport(1, kLastTextRow);
  con.SetColor(15, 0);
  con.GotoXY(screen.CursorRow, screen.CursorCol);
  con.ShowCursor(true);
}

}  // namespace framework
