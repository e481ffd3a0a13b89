#pragma once
// DORINFOx.DEF: 13 lines, the node in the file's name, rewritten at exit with
// the security level and the time left keeping their leading blank.
#include "dropfiles/drop_context.h"

namespace dropfiles {

constexpr int kDorInfoLocation = 40;

// The node of a DORINFOx.DEF path from its x: a digit 1 to 9 is that node,
// "0" is node 10 and a hex letter A to F nodes 10 to 15, as the hosts that
// run more than nine nodes name the file (in either case); anything else is
// node 1.
int16_t NodeOfDorInfoName(const std::string& path);

void ReadDorInfo(DropContext& dc);
void WriteDorInfo(DropContext& dc);
std::vector<std::string> DorInfoLines(const CallerRecord& rec, const DorInfoCarried& kept);

}  // namespace dropfiles
