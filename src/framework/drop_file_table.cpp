#include "framework/drop_file_table.h"

#include <array>
#include <cstring>

#include "dos/run_error.h"
#include "dropfiles/door_sys.h"
#include "framework/banner_screen.h"

namespace framework {
namespace {

// In the order the start-up tests them; the first match wins.
constexpr std::array kFormats = {
    DropFileFormat{"DOOR.SYS", false, dropfiles::kDoorSys, dropfiles::ReadDoorSys,
                   dropfiles::WriteDoorSys},
};

bool EndsWith(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

const DropFileFormat* ChooseDropFile(const std::string& upperPath) {
  for (const auto& f : kFormats) {
    if (f.Contains) {
      std::string last = upperPath.size() > 12 ? upperPath.substr(upperPath.size() - 12) : upperPath;
      if (last.find(f.Name) != std::string::npos) return &f;
    } else if (EndsWith(upperPath, f.Name)) {
      return &f;
    }
  }
  return nullptr;
}

const DropFileFormat* FormatOfKind(int16_t kind) {
  for (const auto& f : kFormats) {
    if (f.Kind == kind) return &f;
  }
  return nullptr;
}

dropfiles::DropContext MakeDropContext(DoorContext& ctx) {
  return dropfiles::DropContext{
      ctx.CallerRecord, ctx.Carried, ctx.Clock, ctx.GetEnv, ctx.DropFileOpenPath, ctx.ConfigLines,
      [&ctx](int location) {
        auto& con = ctx.Console;
        con.SetColor(7, 0);
        con.Clear();
        con.Beep();
        con.SetColor(12, 0);
        con.GotoXY(19, 20);
        con.Write("Error reading System File!!");
        DelayOrLocalKey(ctx, 4);
        throw dos::RunError(dos::kFileNotFound, location);
      }};
}

}  // namespace framework
