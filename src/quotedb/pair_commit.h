#pragma once
// The last step of every writer of the quote files: the new QUOTE.DAT and
// QUOTE.PTR put in place while no door opens the pair, each looking like
// the file it replaces (owner, group, mode, ACL and other extended
// attributes). A new file that cannot be given that look (a writer that is
// neither root nor the owner), or an old file with another name (a hard
// link), is written in place instead, so the file the BBS's user owns stays
// the one it owns.
#include <cstdint>
#include <string>
#include <vector>

#include "dos/replace_file.h"
#include "quotedb/quote_lock.h"

namespace quotedb {

// Where a quote file really is: a link the sysop made is followed, so the
// new file replaces the link's target, in the target's directory. The path
// as given when nothing is there yet.
std::string RealQuotePath(const std::string& path);

struct NewQuoteFile {
  std::string target;          // a real path (RealQuotePath)
  dos::FileReplacement* file;  // the new content, complete
  int64_t unchanged = 0;       // leading bytes equal to the old file's
};

// Puts the files in place in the order given, holding the pair against
// doors (lock.HoldPair) from the first to the last. False with the sysop's
// reason in `error` when nothing was put in place; once the first file is
// in place the others follow whatever comes (a failure then is said too,
// and `partly` is set).
bool CommitQuoteFiles(quotedb::WriterLock& lock, const std::vector<NewQuoteFile>& files, std::string& error,
                      bool& partly);

}  // namespace quotedb
