// An ISBN list file of any bytes: its encoding told from them, every line kept trimmed, longer than four
// characters, within its bound, and once per key with de-duplication; a file of no text gives no lines.
#include "FuzzInput.h"
#include "batch/IsbnListFile.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = Fuzz::Bytes(data, size);
    const Batch::IsbnListRead all = Batch::ReadIsbnList(bytes, false);
    const Batch::IsbnListRead distinct = Batch::ReadIsbnList(bytes, true);
    Fuzz::Require(all.outcome == distinct.outcome, "de-duplication changed the outcome");
    Fuzz::Require(all.outcome == Batch::ListOutcome::Read || all.lines.empty(), "a refused file gave lines");
    Fuzz::Require(distinct.lines.size() <= all.lines.size(), "de-duplication added lines");
    for (const std::u16string& line : all.lines) {
        Fuzz::Require(line.size() > 4 && line.size() <= Batch::kLongestListLine, "a line beyond the rules");
        Fuzz::Require(line.front() != u' ' && line.back() != u' ', "a line not trimmed");
        Fuzz::Require(std::none_of(line.begin(), line.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }),
                      "a line end inside a line");
    }
    // The kept lines are the first of each key, in file order: a subsequence of all the lines.
    auto from = all.lines.begin();
    for (const std::u16string& line : distinct.lines) {
        from = std::find(from, all.lines.end(), line);
        Fuzz::Require(from != all.lines.end(), "de-duplication kept a line out of order");
        ++from;
    }
    return 0;
}
