// brevora-marc held: an ISBN list checked against the library's own catalogue, before anything is ordered
// or paid for. One line per entry of the list, in its order: the entry, a tab, "本馆已有" or "未入藏", or
// "无法检索", a tab and the reason when the catalogue did not answer.
#pragma once

namespace BrevoraMarc {

// `argv[0]` is "held". Gives the exit status: 0 every entry checked, 1 some could not be, 2 usage or a
// list that cannot be read.
int Held(int argc, char** argv);

}  // namespace BrevoraMarc
