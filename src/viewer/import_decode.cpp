/*
 * Turns source bytes into code points, either straight through DecodeLineInto or by way of iconv
 * and UTF-8 when an encoding was named. The iconv descriptor and the UTF-8 buffer belong to the
 * decoder and are used again for each line.
 */
#include "viewer/import_decode.h"

#include <cerrno>
#include <stdexcept>

#include "viewer/import_text.h"

namespace viewer {
namespace {

const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

}  // namespace

bool EncodingKnown(const std::string& name) {
  iconv_t cd = iconv_open("UTF-8", name.c_str());
  if (cd == kNone) return false;
  iconv_close(cd);
  return true;
}

SourceDecoder::SourceDecoder(const std::optional<std::string>& from) {
  if (!from) return;
  from_ = iconv_open("UTF-8", from->c_str());
  if (from_ == kNone) throw std::runtime_error("iconv does not know the encoding " + *from);
}

SourceDecoder::~SourceDecoder() {
  if (from_ != kNone) iconv_close(from_);
}

std::u32string SourceDecoder::Decode(std::string_view bytes, size_t& odd) {
  std::u32string out;
  DecodeInto(bytes, out, odd);
  return out;
}

void SourceDecoder::DecodeInto(std::string_view bytes, std::u32string& text, size_t& odd) {
  if (from_ == kNone) return DecodeLineInto(bytes, text, &odd);
  // Resets the shift state, so that one line's ending cannot affect the next.
  iconv(from_, nullptr, nullptr, nullptr, nullptr);
  utf8_.resize(bytes.size() * 4 + 16);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* out = utf8_.data();
  size_t outLeft = utf8_.size();
  while (inLeft > 0) {
    if (iconv(from_, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) break;
    // The buffer may move when it grows, so `out` is set again from the count of bytes used.
    if (errno == E2BIG) {
      size_t used = static_cast<size_t>(out - utf8_.data());
      utf8_.resize(utf8_.size() * 2);
      out = utf8_.data() + used;
      outLeft = utf8_.size() - used;
      continue;
    }
    // No character of the encoding (or one cut short at the line's end).
    ++odd;
    // Stepping over one byte lets iconv try again at the next.
    ++in;
    --inLeft;
    if (outLeft == 0) continue;
    *out++ = '?';
    --outLeft;
  }
  utf8_.resize(static_cast<size_t>(out - utf8_.data()));
  // Without `odd`: the bad bytes were counted above.
  DecodeLineInto(utf8_, text);
}

}  // namespace viewer
