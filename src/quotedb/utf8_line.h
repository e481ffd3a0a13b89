#pragma once
// A QUOTE.DAT line saved by a UTF-8 editor: the door would show each of its
// UTF-8 sequences as two or three CP437 characters.
#include <string_view>

namespace quotedb {

// True when the line is valid UTF-8 and holds a letter or punctuation mark
// beyond ASCII in it. CP437 text seldom passes: its box and accented
// characters rarely form whole sequences, and hardly ever only whole ones.
bool LooksLikeUtf8(std::string_view line);

}  // namespace quotedb
