#pragma once
// The common line of a sysop's text file, converted byte by byte: what
// BuildQuote makes of it, without taking it apart into characters first.
#include <string>
#include <string_view>

#include "viewer/cp437_encoder.h"
#include "viewer/import_text.h"

namespace viewer {

// Appends to `out` the quote of an entry of this one line and answers true;
// false, with `out` as it was, when the line holds what needs BuildQuote:
// a byte that is no UTF-8, a tab, a control code, or an attribution at its
// end that is not plainly one ("text. — Name" is; "text -- a name" or two
// markers are left to BuildQuote).
bool ConvertPlainLine(std::string_view line, long number, Cp437Encoder& encoder, const ChangeReport& report,
                      std::string& out);

}  // namespace viewer
