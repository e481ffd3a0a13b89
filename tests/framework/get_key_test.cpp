/*
 * Runs GetKey on a fake door rig, with bytes queued on the remote line or keys on the console, and
 * reads the result from the link's InputText after each call.
 */
#include "framework/get_key.h"

#include <gtest/gtest.h>

#include "fakes/door_rig.h"

namespace framework {
namespace {

using Remote = fakes::RemoteRig;

TEST(GetKey, RemoteKeysInOrderWithNulAndFossilAsteriskDropped) {
  Remote r;
  r.line->incoming = {'A', 'B', 0, '*'};
  r.con.keys = {"L"};  // the sysop's keyboard is not read in a remote run
  std::vector<std::string> got;
  // Four bytes are queued but five calls are made: the NUL and the call on the empty line both
  // leave InputText empty.
  for (int i = 0; i < 5; ++i) {
    GetKey(r.door);
    got.push_back(r.link.InputText);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"A", "B", "", "*", ""}));
  r.session.Command.Fossil = true;
  r.line->incoming = {'*'};
  GetKey(r.door);
  EXPECT_EQ(r.link.InputText, "");
}

TEST(GetKey, LocalRunReadsTheKeyboardWithScanCodes) {
  Remote r({"LOCAL"});
  r.session.Record.LocalMode = 1;
  // The explicit length keeps the leading NUL, which would otherwise end the string.
  r.con.keys = {std::string("\0\x3b", 2)};
  GetKey(r.door);
  EXPECT_EQ(r.link.InputText, std::string("\0\x3b", 2));
}

TEST(GetKey, CarrierGoneEndsThroughCarrierLost) {
  Remote r;
  r.link.CarrierEventArmed = true;
  r.session.Record.LocalDisplay = -1;
  r.line->carrierLost = true;
  EXPECT_EQ(r.Visit([&] { GetKey(r.door); }), 0);
  EXPECT_NE(r.con.written.find("Carrier lost ..."), std::string::npos);
  EXPECT_NE(r.con.written.find(" Loading   The Board \r\n"), std::string::npos);
}

}  // namespace
}  // namespace framework
