/*
 * Bundles session state for the drop-file code; session.DropFile must be set before the call, and
 * the pin pointer, null without a pin, is valid only while the session keeps that pin.
 */
#include "framework/drop_file_table.h"

namespace framework {

dropfiles::DropContext MakeDropContext(Session& session, dos::Clock& clock) {
  return dropfiles::DropContext{session.Record,
                                session.Carried,
                                clock,
                                session.GetEnv,
                                session.ConfigLines,
                                session.DropFilePath,
                                session.DropFile->Kind,
                                session.DropFilePin ? &*session.DropFilePin : nullptr};
}

}  // namespace framework
