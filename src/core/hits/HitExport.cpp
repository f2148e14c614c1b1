#include "hits/HitExport.h"

#include "marc/RecordError.h"
#include "text/TextCodecs.h"

#include <filesystem>
#include <system_error>

namespace Hits {

namespace {

void Write(const std::string& path, const Decode::ExportFormat& format, HitList& hits, Decode::ExportNotes& notes,
           const Decode::FieldTemplate* added, const Decode::TemplateValues& first) {
    Decode::WriteExport(
        path, format, hits.Count(),
        [&hits, added, &first](std::size_t index, std::u16string& scratch) {
            const Hit& hit = hits.At(index);
            if (added) {
                hit.AppendRecord(scratch);
                try {
                    scratch = Decode::WithTemplateFields(scratch, hit.counts, *added, {first.date, first.index + index});
                } catch (const Decode::RecordError&) {
                    // Written as it is: the export loses no record for the fields it could not take.
                }
                return Decode::ExportRecord{scratch, hit.counts, {}};
            }
            if (!hit.Gbk().empty())
                return Decode::ExportRecord{{}, hit.counts, hit.Gbk()};
            hit.AppendRecord(scratch);
            return Decode::ExportRecord{scratch, hit.counts, {}};
        },
        notes);
}

}  // namespace

void ExportHits(const std::string& path, const Decode::ExportFormat& format, HitList& hits,
                Decode::ExportNotes& notes, const Decode::FieldTemplate* added, const Decode::TemplateValues& first) {
    // Said before a byte is written, so that an export killed half-way can be told of on the next start
    // (the journal keeps it until the hits are marked exported).
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    hits.BeginExport({path, error ? 0 : static_cast<std::uint64_t>(size), hits.Count()});
    try {
        Write(path, format, hits, notes, added, first);
    } catch (...) {
        hits.EndExport(false);
        throw;
    }
    hits.EndExport(true);
}

}  // namespace Hits
