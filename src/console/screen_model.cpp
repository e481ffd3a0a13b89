#include "console/screen_model.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "console/console.h"
#include "console/cp437.h"

namespace console {

namespace {

// A sequence longer than this is hostile or broken and is shown as text.
constexpr std::size_t kMaxSequence = 32;
constexpr int kMaxParams = 16;
constexpr int kMaxParamValue = 9999;

// PC colour numbers and ANSI colour numbers list the same eight colours in a
// different order (PC 1 is blue, ANSI 1 is red); the map is its own inverse.
constexpr std::array<int, 8> kAnsiPc = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr bool IsFinal(unsigned char b) {
  constexpr std::string_view kFinals = "HfABCDsuJKmr";
  return kFinals.find(static_cast<char>(b)) != std::string_view::npos;
}

std::string Number(int n) { return std::to_string(n); }

void AppendNumber(std::string& out, int n) {
  char digits[12];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, n);
  (void)error;  // an int always fits
  out.append(digits, end);
}

// The numbers of "digits;digits;...", missing ones 0; the count, or 0 when
// there are too many.
int ParseParams(std::string_view text, std::array<int, kMaxParams>& params) {
  int count = 1;
  for (char c : text) {
    if (c == ';') {
      if (count == kMaxParams) return 0;
      ++count;
    } else {
      int& p = params[static_cast<size_t>(count - 1)];
      p = std::min(kMaxParamValue, p * 10 + (c - '0'));
    }
  }
  return count;
}

}  // namespace

ScreenModel::ScreenModel(Encoding encoding) : encoding_(encoding) {
  out_.reserve(2048);  // a whole first screen, status bar and quote, without growing
}

void ScreenModel::Write(std::string_view cp437) {
  touched_ = true;
  for (size_t i = 0; i < cp437.size();) {
    Feed(static_cast<unsigned char>(cp437[i++]));
    if (state_ == State::kGround) i += FollowRun(cp437.substr(i), true);
  }
}

size_t ScreenModel::FollowRun(std::string_view text, bool controls) {
  if (!termPosKnown_ || !termAttrKnown_ || !(termAttr_ == attr_) || row_ > visibleRows_ || termRow_ != row_ ||
      termCol_ != col_)
    return 0;
  size_t n = 0;
  while (n < text.size() && col_ < kCols) {
    // Printable ASCII is the same in both encodings: a stretch of it at once.
    size_t ascii = n;
    const size_t room = n + static_cast<size_t>(kCols - col_);
    while (ascii < text.size() && ascii < room && text[ascii] >= 0x20 && text[ascii] < 0x7F) ++ascii;
    if (ascii > n) {
      out_.append(text.data() + n, ascii - n);
      col_ += static_cast<int>(ascii - n);
      termCol_ += static_cast<int>(ascii - n);
      n = ascii;
      continue;
    }
    const unsigned char byte = static_cast<unsigned char>(text[n]);
    if (controls && (byte == 0x1B || byte == '\r' || byte == '\n' || byte == '\b' || byte == '\t')) break;
    AppendGlyph(byte);
    ++col_;
    ++termCol_;
    ++n;
  }
  if (n > 0) lowestRow_ = std::max(lowestRow_, row_);
  return n;
}

void ScreenModel::Feed(unsigned char byte) {
  switch (state_) {
    case State::kGround:
      if (byte == 0x1B) {
        state_ = State::kEscape;
        pending_.assign(1, '\x1b');
      } else {
        Ground(byte);
      }
      return;
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kCsi;
        pending_ += '[';
        return;
      }
      break;
    case State::kCsi:
      if ((byte >= '0' && byte <= '9') || byte == ';') {
        if (pending_.size() < kMaxSequence) {
          pending_ += static_cast<char>(byte);
          return;
        }
        break;
      }
      if (IsFinal(byte)) {
        std::array<int, kMaxParams> params{};
        const int count = ParseParams(std::string_view(pending_).substr(2), params);
        if (count > 0) {
          state_ = State::kGround;
          pending_.clear();
          Execute(static_cast<char>(byte), params.data(), count);
          return;
        }
      }
      break;
  }
  // Not a sequence of the driver: what was collected is shown as text and
  // this byte starts afresh.
  ShowPending();
  Feed(byte);
}

void ScreenModel::ShowPending() {
  state_ = State::kGround;
  const std::string bytes = std::move(pending_);
  pending_.clear();
  for (char c : bytes) Glyph(static_cast<unsigned char>(c));
}

void ScreenModel::Ground(unsigned char byte) {
  switch (byte) {
    case '\r': col_ = 1; break;
    case '\n':  // down only; a DOS console keeps the column
      LineFeed();
      break;
    case '\b': col_ = std::max(1, col_ - 1); break;
    case '\t': col_ = std::min(kCols, (col_ - 1) / 8 * 8 + 9); break;
    default:  // BEL too: only Beep() rings, never a text

      Glyph(byte);
  }
}

void ScreenModel::Execute(char final, const int* params, int count) {
  const int p0 = params[0];
  const int n = std::max(1, p0);
  switch (final) {
    case 'H':
    case 'f':
      row_ = std::clamp(p0, 1, kRows);
      col_ = std::clamp(count > 1 ? params[1] : 0, 1, kCols);
      break;
    case 'A': row_ = std::max(1, row_ - n); break;
    case 'B': row_ = std::min(kRows, row_ + n); break;
    case 'C': col_ = std::min(kCols, col_ + n); break;
    case 'D': col_ = std::max(1, col_ - n); break;
    case 's':
      savedRow_ = row_;
      savedCol_ = col_;
      break;
    case 'u':
      row_ = savedRow_;
      col_ = savedCol_;
      break;
    case 'J':
      if (p0 == 2) {
        Clear();
      } else if (p0 <= 1) {
        SyncAttribute();
        SyncPosition();
        Emit(p0 == 0 ? "\x1b[J" : "\x1b[1J");
      }
      break;
    case 'K':
      if (p0 <= 2) {
        SyncAttribute();
        SyncPosition();
        Emit("\x1b[" + Number(p0) + "K");
      }
      break;
    case 'm': SelectGraphics(params, count); break;
    case 'r': SetViewport(p0 == 0 ? 1 : p0, count > 1 && params[1] != 0 ? params[1] : kRows); break;
  }
}

void ScreenModel::SelectGraphics(const int* params, int count) {
  for (int i = 0; i < count; ++i) {
    const int p = params[i];
    if (p == 0)
      attr_ = Attribute{};
    else if (p == 1)
      attr_.fore |= 8;
    else if (p == 22)
      attr_.fore &= 7;
    else if (p == 5)
      attr_.blink = true;
    else if (p == 25)
      attr_.blink = false;
    else if (p == 7)
      attr_.reverse = true;
    else if (p == 27)
      attr_.reverse = false;
    else if (p >= 30 && p <= 37)
      attr_.fore = (attr_.fore & 8) | kAnsiPc[static_cast<size_t>(p - 30)];
    else if (p == 39)
      attr_.fore = (attr_.fore & 8) | 7;
    else if (p >= 40 && p <= 47)
      attr_.back = kAnsiPc[static_cast<size_t>(p - 40)];
    else if (p == 49)
      attr_.back = 0;
  }
}

void ScreenModel::Glyph(unsigned char byte) {
  EmitGlyph(byte);
  AdvanceAfterGlyph(true);
}

void ScreenModel::SetVisibleRows(int rows) {
  rows = std::clamp(rows, 1, kRows);
  if (rows == visibleRows_) return;
  visibleRows_ = rows;
  termPosKnown_ = false;
  termTop_ = termBottom_ = 0;  // the region is sent again within the new size
}

void ScreenModel::EmitGlyph(unsigned char byte) {
  if (row_ > visibleRows_) {
    termPosKnown_ = false;
    return;
  }
  SyncAttribute();
  SyncPosition();
  lowestRow_ = std::max(lowestRow_, row_);
  AppendGlyph(byte);
}

void ScreenModel::AppendGlyph(unsigned char byte) {
  if (encoding_ == Encoding::kUtf8) {
    AppendGlyphUtf8(byte, out_);
  } else {
    // C0 and C1 controls would act on a terminal; they become dots.
    const bool control = byte < 0x20 || (byte >= 0x7F && byte < 0xA0);
    out_ += control ? '.' : static_cast<char>(byte);
  }
}

void ScreenModel::AdvanceAfterGlyph(bool wrap) {
  if (col_ < kCols) {
    ++col_;
    ++termCol_;
    return;
  }
  // Terminals hold the cursor on column 80 until the next glyph; the DOS
  // console moves on at once. Forgetting the terminal's position makes the
  // next output place it explicitly.
  termPosKnown_ = false;
  if (wrap) {
    col_ = 1;
    LineFeed();
  }
}

void ScreenModel::LineFeed() {
  if (row_ == bottom_) {
    SyncRegion();
    SyncAttribute();
    SyncPosition();
    Emit("\n");
    termPosKnown_ = false;  // a terminal may add a CR of its own
  } else if (row_ < kRows) {
    ++row_;
  }
}

void ScreenModel::PutText(int row, int col, std::string_view cp437) {
  touched_ = true;
  if (row < 1 || row > kRows) return;
  row_ = row;
  col_ = std::clamp(col, 1, kCols);
  for (size_t i = 0; i < cp437.size();) {
    const bool last = col_ == kCols;
    EmitGlyph(static_cast<unsigned char>(cp437[i++]));
    AdvanceAfterGlyph(false);
    if (last) break;
    i += FollowRun(cp437.substr(i), false);
  }
}

void ScreenModel::GotoXY(int row, int col) {
  touched_ = true;
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
}

void ScreenModel::SetColor(int fore, int back) {
  touched_ = true;
  attr_.fore = fore & 15;
  attr_.blink = (fore & 16) != 0;
  attr_.back = back & 7;
  attr_.reverse = false;
}

void ScreenModel::Clear() {
  touched_ = true;
  SyncAttribute();
  Emit("\x1b[2J");
  termPosKnown_ = false;
  row_ = 1;
  col_ = 1;
  lowestRow_ = 0;
}

void ScreenModel::SetViewport(int top, int bottom) {
  touched_ = true;
  top = std::clamp(top, 1, kRows);
  bottom = std::clamp(bottom, 1, kRows);
  if (top >= bottom) return;  // a terminal cannot scroll less than two rows
  top_ = top;
  bottom_ = bottom;
}

void ScreenModel::ShowCursor(bool visible) {
  touched_ = true;
  cursorVisible_ = visible;
  Emit(visible ? "\x1b[?25h" : "\x1b[?25l");
}

void ScreenModel::Beep() {
  touched_ = true;
  Emit("\a");
}

void ScreenModel::Settle() {
  if (touched_) SyncPosition();
}

std::string ScreenModel::TakeOutput() {
  std::string out = std::move(out_);
  out_.clear();
  return out;
}

std::string ScreenModel::RestoreSequence() const {
  std::string s = "\x1b[0m\x1b[r";
  const int row = std::min(row_, visibleRows_);
  if (lowestRow_ <= row) {
    s += "\x1b[" + Number(row) + ";" + Number(col_) + "H";
  } else if (lowestRow_ < visibleRows_) {
    // Text below the cursor (a status bar): the shell goes on under it.
    s += "\x1b[" + Number(lowestRow_ + 1) + ";1H";
  } else {
    s += "\x1b[" + Number(visibleRows_) + ";1H\r\n";
  }
  return s + "\x1b[?25h";
}

void ScreenModel::SyncPosition() {
  const int row = std::min(row_, visibleRows_);
  if (termPosKnown_ && termRow_ == row && termCol_ == col_) return;
  // Written straight into the output: the start draws a few dozen of these.
  out_ += "\x1b[";
  AppendNumber(out_, row);
  out_ += ';';
  AppendNumber(out_, col_);
  out_ += 'H';
  termPosKnown_ = true;
  termRow_ = row;
  termCol_ = col_;
}

void ScreenModel::SyncAttribute() {
  if (termAttrKnown_ && termAttr_ == attr_) return;
  out_ += "\x1b[0";
  if (attr_.fore & 8) out_ += ";1";
  if (attr_.blink) out_ += ";5";
  if (attr_.reverse) out_ += ";7";
  out_ += ";3";
  out_ += static_cast<char>('0' + kAnsiPc[static_cast<size_t>(attr_.fore & 7)]);
  out_ += ";4";
  out_ += static_cast<char>('0' + kAnsiPc[static_cast<size_t>(attr_.back & 7)]);
  out_ += 'm';
  termAttrKnown_ = true;
  termAttr_ = attr_;
}

void ScreenModel::SyncRegion() {
  const int top = std::min(top_, visibleRows_), bottom = std::min(bottom_, visibleRows_);
  if (termTop_ == top && termBottom_ == bottom) return;
  Emit("\x1b[" + Number(top) + ";" + Number(bottom) + "r");
  termTop_ = top;
  termBottom_ = bottom;
  termPosKnown_ = false;  // setting the region homes the cursor
}

void ScreenModel::Emit(std::string_view bytes) { out_ += bytes; }

}  // namespace console
