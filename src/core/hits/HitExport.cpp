#include "hits/HitExport.h"

#include "marc/RecordError.h"

#include <filesystem>
#include <system_error>

namespace Hits {

FieldsAdded AddTemplateFields(HitList& hits, const Templates::FieldTemplate& added, const Templates::TemplateValues& first) {
    FieldsAdded done;
    std::u16string record;
    for (std::size_t index = 0; index < hits.Count(); ++index) {
        const Hit& hit = hits.At(index);
        record.clear();
        hit.AppendRecord(record);
        if (record.empty() || Templates::HoldsTemplateFields(record, hit.Counts(), added))
            continue;
        try {
            const std::u16string with =
                Templates::WithTemplateFields(record, hit.Counts(), added, {first.date, first.index + done.numbered});
            ++done.numbered;
            hits.Replace(index, with, hit.Counts());
        } catch (const Decode::RecordError&) {
            ++done.tooLong;  // left as it is: the export loses no record for the fields it could not take
        }
    }
    return done;
}

void ExportHits(const std::string& path, const Export::ExportFormat& format, HitList& hits,
                Decode::ExportNotes& notes) {
    // Said before a byte is written, so that an export killed half-way can be told of on the next start
    // (the journal keeps it until the hits are marked exported).
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    hits.BeginExport({path, error ? 0 : static_cast<std::uint64_t>(size), hits.Count()});
    try {
        Export::WriteExport(
            path, format, hits.Count(),
            [&hits](std::size_t index) { return &hits.At(index).Value(); },
            notes);
    } catch (...) {
        hits.EndExport(false);
        throw;
    }
    hits.EndExport(true);
}

}  // namespace Hits
