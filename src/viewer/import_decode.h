#pragma once
// The sysop's bytes as characters: UTF-8 (with CP437 for what is no UTF-8),
// or the encoding named with --from.
#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace viewer {

// iconv knows the encoding by this name.
bool EncodingKnown(const std::string& name);

class SourceDecoder {
 public:
  // Throws std::runtime_error when iconv does not know `from`.
  explicit SourceDecoder(const std::optional<std::string>& from);
  ~SourceDecoder();
  SourceDecoder(const SourceDecoder&) = delete;
  SourceDecoder& operator=(const SourceDecoder&) = delete;

  // As DecodeLine; `odd` counts the bytes taken as CP437 (no --from) or
  // that are no character of the named encoding (each then a "?").
  std::u32string Decode(std::string_view bytes, size_t& odd);
  void DecodeInto(std::string_view bytes, std::u32string& out, size_t& odd);

 private:
  iconv_t from_ = reinterpret_cast<iconv_t>(-1);
  std::string utf8_;
};

}  // namespace viewer
