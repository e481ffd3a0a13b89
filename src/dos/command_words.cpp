/*
 * Splits a line in one pass, a double quote toggling whether blanks separate words.
 */
#include "dos/command_words.h"

namespace dos {

std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::string w;
  bool quoted = false;  // inside "...": blanks belong to the word
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      // Repeated blanks add no empty word, and neither does a bare "".
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}

}  // namespace dos
