#include "hits/Hit.h"

#include "text/TextCodecs.h"

#include <exception>
#include <utility>

namespace Hits {

std::u16string Hit::Record() const {
    std::u16string record;
    AppendRecord(record);
    return record;
}

void Hit::AppendRecord(std::u16string& out) const {
    if (gbk_)
        out += Decode::GbkToText(held_);
    else
        Decode::AppendUnpacked(out, held_);
}

std::string Hit::Packed() const {
    return gbk_ ? Decode::PackText(Decode::GbkToText(held_)) : held_;
}

void Hit::Hold(std::u16string_view record, Decode::RecordEncoding encoding) {
    counts = encoding;
    gbk_ = counts == Decode::RecordEncoding::Gbk && Decode::ExactGbkLength(record).has_value();
    if (gbk_) {
        held_.clear();
        Decode::AppendGbk(held_, record);
        held_.shrink_to_fit();
    } else {
        held_ = Decode::PackText(record);
    }
}

Decode::ResultRow Hit::Row() const {
    Decode::ResultRow row;
    for (std::size_t column = 0; column < kShownColumns; ++column)
        row[column] = cells[column];
    row[Decode::kRecordColumn] = Record();
    return row;
}

Hit MakeHit(std::u16string_view record, Decode::RecordEncoding counts, std::u16string source, Origin origin,
            std::u16string from) {
    Decode::ResultRow row = Decode::BuildShownCells(record, nullptr, counts);
    Hit hit;
    hit.Hold(record, counts);
    hit.source = std::move(source);
    hit.origin = origin;
    hit.from = std::move(from);
    for (std::size_t column = 0; column < kShownColumns; ++column)
        hit.cells[column] = std::move(row[column]);
    return hit;
}

std::vector<Hit> HitsOf(const std::vector<std::u16string>& records, Decode::RecordEncoding counts,
                        const std::u16string& source, Origin origin, const std::u16string& from) {
    std::vector<Hit> hits;
    hits.reserve(records.size());
    for (const std::u16string& record : records) {
        try {
            Hit hit = MakeHit(record, counts, source, origin, from);
            if (!hit.cells[Decode::kTitleColumn].empty())
                hits.push_back(std::move(hit));
        } catch (const std::exception&) {
            // no memory for this record's hit: the others still give theirs
        }
    }
    return hits;
}

bool AnyHit(const std::vector<std::u16string>& records, Decode::RecordEncoding counts) {
    for (const std::u16string& record : records) {
        try {
            if (!Decode::BuildShownCells(record, nullptr, counts)[Decode::kTitleColumn].empty())
                return true;
        } catch (const std::exception&) {
        }
    }
    return false;
}

}  // namespace Hits
