#include "viewer/lone_lf_warning.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "quotedb/quote_index.h"
#include "run_plain.h"
#include "support/temp_dir.h"
#include "viewer/index_stream.h"

namespace viewer {
namespace {

TEST(LoneLineFeeds, TheFirstLineEndedByLfAloneIsNamed) {
  const std::string buffer(kStreamBufferBytes - 1, 'x');  // the next byte ends the first read
  struct {
    std::string data;
    std::optional<int64_t> line;
  } cases[] = {
      {"one\r\ntwo\r\n", std::nullopt},
      {"", std::nullopt},
      {"one\r\nno end", std::nullopt},
      {"one\r\ntwo\nthree\r\n", 2},
      {"LF\nonly\n", 1},
      {"\n", 1},
      {"one\r\nhalf\nway\r\n", 2},  // the door shows "half", LF, "way" as one quote
      {buffer + "\r\nnext\n", 2},   // CR and LF in two reads
      {buffer + "x\n", 1},          // a lone LF first in the second read
  };
  for (const auto& c : cases) {
    vt::TempDir dir;
    dos::Fd file = dos::Fd::Open(dir.Write("QUOTE.DAT", c.data), O_RDONLY);
    EXPECT_EQ(FirstLoneLineFeed(file), c.line) << c.data.substr(0, 40);
  }
}

TEST(ScriptedRebuild, SaysWhereQuoteDatHasLinesEndedByLfAlone) {
  vt::TempDir dir;
  std::string data = "one\r\ntwo\nthree\r\nfour\n";
  dir.Write("QUOTE.DAT", data);
  auto run = viewer_test::RunPlain({QUOTEVIEW_BIN, "--rebuild", "--dir", dir.path()});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "5\n");  // the index still counts every LF
  EXPECT_EQ(run.err, "quoteview: " + dir.File("QUOTE.DAT") +
                         " line 2 ends with LF alone: the door shows a quote up to its CR, so "
                         "that quote runs on into the next line; quoteview --import converts a "
                         "text file written this way\n");
  EXPECT_EQ(vt::ReadFile(dir.File("QUOTE.PTR")), quotedb::EncodeIndex(quotedb::BuildIndex(data)));
}

}  // namespace
}  // namespace viewer
