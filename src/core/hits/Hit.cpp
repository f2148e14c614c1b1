/*
 * Builds hits from records and turns them back into result rows. A hit keeps its record beside the
 * cells shown for it, and MakeHit fills both; the text overload and HitsOf go through that same
 * function.
 */
#include "hits/Hit.h"

#include "text/TextCodecs.h"

#include <exception>
#include <utility>

namespace Hits {

std::string Hit::Packed() const {
    return Decode::PackText(record_.Text());
}

// Replaces only the record: `cells` keep what they held, so they match the record only where the
// caller fills them again, as MakeHit does.
void Hit::SetRecord(Iso2709::Record record) {
    record_ = std::move(record);
}

void Hit::SetRecord(std::u16string_view record, Decode::RecordEncoding encoding) {
    record_ = Iso2709::Record::OfText(record, encoding);
}

Decode::ResultRow Hit::Row() const {
    Decode::ResultRow row;
    for (std::size_t column = 0; column < kShownColumns; ++column)
        row[column] = cells[column];
    // The record goes into its own column after the shown cells are copied.
    row[Decode::kRecordColumn] = Record();
    return row;
}

Hit MakeHit(Iso2709::Record record, std::u16string source, Origin origin, std::u16string from) {
    Hit hit;
    hit.SetRecord(std::move(record));
    // The record must be set before this, since the cells are built from the hit's own value.
    Decode::ResultRow row = Decode::BuildShownCells(hit.Value(), nullptr);
    hit.source = std::move(source);
    hit.origin = origin;
    hit.from = std::move(from);
    for (std::size_t column = 0; column < kShownColumns; ++column)
        hit.cells[column] = std::move(row[column]);
    return hit;
}

Hit MakeHit(std::u16string_view record, Decode::RecordEncoding counts, std::u16string source, Origin origin,
            std::u16string from) {
    return MakeHit(Iso2709::Record::OfText(record, counts), std::move(source), origin, std::move(from));
}

// The result can be shorter than `records`, as a record with an empty title cell is dropped, so
// positions in the two need not match.
std::vector<Hit> HitsOf(const std::vector<Iso2709::Record>& records, const std::u16string& source, Origin origin,
                        const std::u16string& from) {
    std::vector<Hit> hits;
    hits.reserve(records.size());
    for (const Iso2709::Record& record : records) {
        // Inside the loop, so that one failing record costs only its own hit; the reserve above
        // stands outside, and its failure reaches the caller.
        try {
            Hit hit = MakeHit(record, source, origin, from);
            if (!hit.cells[Decode::kTitleColumn].empty())
                hits.push_back(std::move(hit));
        } catch (const std::exception&) {
            // no memory for this record's hit: the others still give theirs
        }
    }
    return hits;
}

}  // namespace Hits
