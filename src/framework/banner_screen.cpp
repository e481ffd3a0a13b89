/*
 * Paints error notices on the local console, the large one cell by cell through a callback that
 * DrawBanner drives.
 */
#include "framework/banner_screen.h"

#include "dos/banner.h"
#include "framework/delay.h"

namespace framework {

void DrawErrorScreen(console::Console& con) {
  con.Beep();
  con.SetColor(7, 0);
  con.Clear();
  int attr = 0;
  // The banner takes one attribute number, so the colour pair is packed here and putCell unpacks
  // it again for each cell.
  dos::PackColor(31, 4, attr);
  auto putCell = [&con](int row, int col, char fill, int attribute) {
    int fore = 0, back = 0;
    dos::UnpackColor(attribute, fore, back);
    con.SetColor(fore, back);
    con.PutText(row, col, std::string(1, fill));
    con.GotoXY(row, col);  // the cursor stays on the last lit cell
  };
  dos::DrawBanner(putCell, "ERROR!", "#", 8, 20, attr);
}

void ShowErrorBanner(console::Console& con, const std::string& message) {
  DrawErrorScreen(con);
  // Drawing the cells changed the console's colour, so it is set back before the message.
  con.SetColor(7, 0);
  con.GotoXY(20, 20);
  con.Write(message);
}

void ShowDropFileMissing(console::Console& con, dos::Clock& clock) {
  con.SetColor(7, 0);
  con.Clear();
  con.Beep();
  con.SetColor(12, 0);
  con.GotoXY(19, 20);
  con.Write("Error reading System File!!");
  DelayOrLocalKey(con, clock, 4);
}

}  // namespace framework
