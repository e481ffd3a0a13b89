/*
 * Checks that a scripted rebuild warns about lines ended by LF alone, yet still succeeds and
 * writes the full index.
 */
#include "viewer/lone_lf_warning.h"

#include <gtest/gtest.h>

#include "quotedb/quote_index.h"
#include "run_plain.h"
#include "support/temp_dir.h"

namespace viewer {
namespace {

TEST(ScriptedRebuild, SaysWhereQuoteDatHasLinesEndedByLfAlone) {
  vt::TempDir dir;
  std::string data = "one\r\ntwo\nthree\r\nfour\n";
  dir.Write("QUOTE.DAT", data);
  auto run = viewer_test::RunPlain({QUOTEVIEW_BIN, "--rebuild", "--dir", dir.path()});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "4 quotes, longest 5 bytes, shortest 3 bytes\n");  // every LF counts
  EXPECT_EQ(run.err, "quoteview: " + dir.File("QUOTE.DAT") +
                         " line 2 ends with LF alone: the door shows a quote up to its CR, so "
                         "that quote runs on into the next line; quoteview --import converts a "
                         "text file written this way\n");
  EXPECT_EQ(vt::ReadFile(dir.File("QUOTE.PTR")), quotedb::EncodeIndex(quotedb::BuildIndex(data)));
}

}  // namespace
}  // namespace viewer
