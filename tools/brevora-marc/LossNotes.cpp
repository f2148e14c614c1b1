#include "LossNotes.h"

#include <cstdio>

namespace BrevoraMarc {

void TellLossNotes(const Decode::ExportNotes& notes) {
    std::fflush(stdout);
    if (notes.dropped > 0)
        std::fprintf(stderr, "brevora-marc: %zu characters that XML cannot hold were left out\n", notes.dropped);
    if (notes.emptyFields > 0)
        std::fprintf(stderr, "brevora-marc: %zu data fields without a subfield were left out\n", notes.emptyFields);
    if (notes.replaced > 0)
        std::fprintf(stderr, "brevora-marc: %zu characters that GBK cannot hold were written as \"?\"\n",
                     notes.replaced);
    if (notes.nonSorting > 0)
        std::fprintf(stderr, "brevora-marc: %zu non-sorting marks (NSB, NSE) were left out of GBK\n",
                     notes.nonSorting);
}

}  // namespace BrevoraMarc
