#pragma once
// GTUSER.BBS: one line of blank-separated words, without port or node (the
// door's configuration gives those). Nothing goes back at exit.
#include "dropfiles/drop_context.h"

namespace dropfiles {

constexpr int kGtUserLocation = 45;

// The security level the record's first character stands for.
int32_t SecLevelOfGtChar(unsigned char c);

// The reader of the kind: the configuration's lines 5 and 6 (port and
// node, each at least 1), then ReadGtUser.
void ReadGtUserAfterConfig(DropContext& dc);

void ReadGtUser(DropContext& dc);

}  // namespace dropfiles
