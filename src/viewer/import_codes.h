#pragma once
// --import --codes: an entry written in the door's own form, as --export
// writes it, back to the very QUOTE.DAT line it came from.
#include <string>
#include <vector>

#include "viewer/cp437_encoder.h"
#include "viewer/import_decode.h"
#include "viewer/import_text.h"

namespace viewer {

// The entry's lines joined by "|"; a line "\t\t-- Name" is the author part
// "  - Name". Each character becomes the CP437 byte whose glyph it is (the
// colour-code characters stay what they are); others are transliterated.
// `odd` as SourceDecoder::Decode.
std::string BuildCodesQuote(const std::vector<std::string>& lines, long firstLine, SourceDecoder& decoder,
                            Cp437Encoder& encoder, size_t& odd, const ChangeReport& report);

}  // namespace viewer
