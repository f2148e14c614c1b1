#include "LossNotes.h"

#include <cstdio>

namespace BrevoraMarc {

void TellLossNotes(const Decode::ExportNotes& notes) {
    std::fflush(stdout);
    // "1 character ... was", "2 characters ... were".
    const auto tell = [](std::size_t count, const char* one, const char* many) {
        if (count > 0)
            std::fprintf(stderr, "brevora-marc: %zu %s\n", count, count == 1 ? one : many);
    };
    tell(notes.dropped, "character that XML cannot hold was left out", "characters that XML cannot hold were left out");
    tell(notes.emptyFields, "data field without a subfield was left out", "data fields without a subfield were left out");
    tell(notes.replaced, "character that GBK cannot hold was written as \"?\"",
         "characters that GBK cannot hold were written as \"?\"");
    tell(notes.nonSorting, "non-sorting mark (NSB, NSE) was left out of GBK",
         "non-sorting marks (NSB, NSE) were left out of GBK");
}

}  // namespace BrevoraMarc
