/*
 * Wraps a libvterm terminal as a screen that tests can query by cell, row or text. Feed pushes
 * program output through the emulator, which updates its cells and, during that same call, invokes
 * the hooks for cursor visibility, bells and replies. Queries translate libvterm's zero-based
 * cells into rows and columns from 1 and its ANSI colours into PC attribute numbers. There is no
 * locking here, so a caller with several threads must serialise its calls.
 */
#include "support/screen.h"

#include <vterm.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace vt {
namespace {

// ANSI orders red before blue, the PC attribute byte blue before red.
constexpr std::array<int, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

// libvterm puts this value in the right-hand cell of a double-width glyph.
constexpr uint32_t kWideContinuation = 0xFFFFFFFF;

// For example U+00E9: its upper bits, 3, make C3 and its low six bits, 29 hex, make A9.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// RGB colours and palette entries above 15 have no PC number and give -1.
int IndexedPc(const VTermColor& colour) {
  if (!VTERM_COLOR_IS_INDEXED(&colour) || colour.indexed.idx > 15) return -1;
  return PcColour(colour.indexed.idx);
}

// Bold brightens the foreground as a DOS console does, the default one too.
int ForegroundPc(const VTermColor& colour, bool bold) {
  int pc = VTERM_COLOR_IS_DEFAULT_FG(&colour) ? 7 : IndexedPc(colour);
  // Bold ANSI red goes from 4 to 12 and the default from 7 to 15; bright colours and -1 stay as
  // they are.
  if (bold && pc >= 0 && pc < 8) pc += 8;
  return pc;
}

int BackgroundPc(const VTermColor& colour) {
  return VTERM_COLOR_IS_DEFAULT_BG(&colour) ? 0 : IndexedPc(colour);
}

}  // namespace

int PcColour(int ansiIndex) {
  if (ansiIndex < 0 || ansiIndex > 15) return -1;
  // The low three bits are reordered and the brightness bit is kept: ANSI 9 has colour bits 1,
  // which become 4, plus 8 gives 12.
  return kAnsiToPc[ansiIndex & 7] + (ansiIndex & 8);
}

// Static functions with the signatures libvterm's C callbacks require; the user pointer is the
// Screen that registered them.
struct ScreenHooks {
  static int TermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Screen*>(user)->cursorVisible_ = value->boolean != 0;
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<Screen*>(user)->bells_;
    return 1;
  }
  static void Output(const char* bytes, size_t len, void* user) {
    auto* self = static_cast<Screen*>(user);
    if (self->reply_) self->reply_(std::string_view(bytes, len));
  }
};

namespace {
// Has static lifetime because libvterm keeps the pointer, not a copy.
const VTermScreenCallbacks kCallbacks = [] {
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = ScreenHooks::TermProp;
  callbacks.bell = ScreenHooks::Bell;
  return callbacks;
}();
}  // namespace

Screen::Screen(int rows, int cols, std::function<void(std::string_view)> reply)
    : rows_(rows), cols_(cols), reply_(std::move(reply)) {
  vterm_ = vterm_new(rows, cols);
  if (!vterm_) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vterm_, 1);
  // libvterm holds on to this address, so the object must stay where it was constructed.
  vterm_output_set_callback(vterm_, ScreenHooks::Output, this);
  // Keep colour indexes as sent; bold is applied when reading cells.
  vterm_state_set_bold_highbright(vterm_obtain_state(vterm_), 0);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

Screen::~Screen() { vterm_free(vterm_); }

void Screen::Feed(std::string_view bytes) {
  // A sequence or character cut off at the end of one call is completed by the next, so output may
  // be split anywhere.
  if (!bytes.empty()) vterm_input_write(vterm_, bytes.data(), bytes.size());
}

namespace {

// A cell's text: " " when empty, nothing when the glyph belongs to the cell
// on the left.
void AppendCellText(std::string& text, const VTermScreenCell& raw) {
  if (raw.chars[0] == kWideContinuation) return;
  if (raw.chars[0] == 0) {
    text += ' ';
    return;
  }
  for (uint32_t c : raw.chars) {
    // Combining marks follow their base character in the array, and a zero ends the list unless
    // the array is full.
    if (c == 0) break;
    AppendUtf8(text, c);
  }
}

}  // namespace

Cell Screen::At(int row, int col) const {
  Cell cell;
  // A position outside the screen gives a default Cell.
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return cell;
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &raw);
  cell.text.clear();
  AppendCellText(cell.text, raw);
  if (raw.chars[0] != kWideContinuation && raw.chars[0] != 0) cell.ch = raw.chars[0];
  cell.bold = raw.attrs.bold;
  cell.blink = raw.attrs.blink;
  cell.reverse = raw.attrs.reverse;
  cell.fg = ForegroundPc(raw.fg, cell.bold);
  cell.bg = BackgroundPc(raw.bg);
  return cell;
}

// The cells' text as At gives it, without the colours At works out: a wait
// for a text asks for every row each time output arrives.
std::string Screen::Text(int row, int col, int len) const {
  std::string text;
  text.reserve(static_cast<size_t>(std::max(len, 0)));
  // Counts cells, not characters: a double-width glyph fills two of them but adds its text once,
  // when its left cell is read.
  for (int c = col; c < col + len; ++c) {
    if (row < 1 || row > rows_ || c < 1 || c > cols_) {
      text += ' ';
      continue;
    }
    VTermScreenCell raw{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, c - 1}, &raw);
    AppendCellText(text, raw);
  }
  return text;
}

std::string Screen::Row(int row) const {
  std::string text = Text(row, 1, cols_);
  // In a blank row the search gives npos, and adding 1 wraps it to 0, so everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string Screen::Dump() const {
  std::string dump;
  for (int r = 1; r <= rows_; ++r) {
    if (r > 1) dump += '\n';
    dump += Row(r);
  }
  return dump;
}

// Each row is searched separately, so text wrapped onto the next row isn't found. Trailing blanks
// are kept, so a text ending in spaces can match.
bool Screen::Contains(std::string_view utf8) const {
  for (int r = 1; r <= rows_; ++r)
    if (Text(r, 1, cols_).find(utf8) != std::string::npos) return true;
  return false;
}

CursorPos Screen::Cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return CursorPos{pos.row + 1, pos.col + 1};
}

}  // namespace vt
