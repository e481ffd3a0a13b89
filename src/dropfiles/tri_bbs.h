#pragma once
// TRIBBS.SYS: 18 lines, read without trimming, that also name the BBS and its
// sysop; rewritten at exit.
#include "dropfiles/drop_context.h"

namespace dropfiles {

constexpr int kTriBbsLocation = 73;

void ReadTriBbs(DropContext& dc);
void WriteTriBbs(DropContext& dc);
std::vector<std::string> TriBbsLines(const CallerRecord& rec, const TriBbsCarried& kept);

}  // namespace dropfiles
