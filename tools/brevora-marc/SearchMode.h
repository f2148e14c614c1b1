// brevora-marc's search mode: asks one public catalogue (Z39.50 or SRU) through the program's own source
// and writes its records with the program's own renderers.
#pragma once

namespace BrevoraMarc {

// `argv` from "search" on; gives the exit status.
int Search(int argc, char** argv);

}  // namespace BrevoraMarc
