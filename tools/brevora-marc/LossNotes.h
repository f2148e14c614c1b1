// What an output lost or changed on the way, told on standard error after it, the same for a file's
// records and a catalogue's answer.
#pragma once

#include "marc/StandardRecord.h"

namespace BrevoraMarc {

void TellLossNotes(const Decode::ExportNotes& notes);

}  // namespace BrevoraMarc
