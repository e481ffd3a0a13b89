/*
 * Records what code under test does to a console and a serial line, and feeds it queued keys and
 * bytes. On the console, plain output gathers in one string while positioned and screen-wide
 * operations go into a log of short entries, and both move the same cursor. The line gathers the
 * bytes sent and can lose its carrier partway through a send.
 */
#pragma once
// In-memory stand-ins for the local console and the caller's line.
#include <deque>
#include <string>
#include <vector>

#include "console/console.h"
#include "serial/line.h"

namespace fakes {

class FakeConsole : public console::Console {
 public:
  std::string written;  // every Write, in order
  std::vector<std::string> calls;
  std::deque<std::string> keys;
  int row = 1, col = 1;

  void Write(std::string_view text) override {
    written += text;
    // The cursor is only counted, byte by byte: a line feed keeps the column, and nothing wraps or
    // stops at a screen edge.
    for (char c : text) {
      if (c == '\n')
        ++row;
      else if (c == '\r')
        col = 1;
      else
        ++col;
    }
  }
  void PutText(int r, int c, std::string_view text) override {
    // The text goes into the log entry and not into written, so a search of written does not find
    // it.
    calls.push_back("put " + std::to_string(r) + "," + std::to_string(c) + " " + std::string(text));
    row = r;
    col = c + static_cast<int>(text.size());
  }
  void GotoXY(int r, int c) override {
    calls.push_back("goto " + std::to_string(r) + "," + std::to_string(c));
    row = r;
    col = c;
  }
  int Row() const override { return row; }
  int Col() const override { return col; }
  void SetColor(int fore, int back) override {
    calls.push_back("color " + std::to_string(fore) + "," + std::to_string(back));
  }
  void Clear() override {
    calls.push_back("clear");
    row = col = 1;
  }
  void SetViewport(int top, int bottom) override {
    calls.push_back("viewport " + std::to_string(top) + "," + std::to_string(bottom));
  }
  void ShowCursor(bool) override {}
  void Beep() override { calls.push_back("beep"); }
  std::string ReadKey() override {
    if (keys.empty()) return "";
    std::string k = keys.front();
    keys.pop_front();
    return k;
  }
  bool KeyWaiting() override { return !keys.empty(); }
  void Flush() override {}
};

class FakeLine : public serial::Line {
 public:
  std::string sent;
  std::deque<int> incoming;
  bool carrierLost = false;
  size_t dropAfter = std::string::npos;  // carrier goes after this many bytes
  bool closed = false;
  int sends = 0;

  bool Send(std::string_view bytes) override {
    ++sends;
    if (carrierLost) return false;
    // With dropAfter 5 and 3 bytes already sent, a send of 4 keeps 2, loses the carrier and fails.
    // Later sends are still counted but add nothing.
    if (dropAfter != std::string::npos && sent.size() + bytes.size() > dropAfter) {
      sent += bytes.substr(0, dropAfter - sent.size());
      carrierLost = true;
      return false;
    }
    sent += bytes;
    return true;
  }
  int ReadChar() override {
    // 0 means that nothing is waiting, so a queued 0 cannot be told from an empty queue.
    if (incoming.empty()) return 0;
    int c = incoming.front();
    incoming.pop_front();
    return c;
  }
  bool CarrierLost() override { return carrierLost; }
  void Close() override { closed = true; }
};

}  // namespace fakes
