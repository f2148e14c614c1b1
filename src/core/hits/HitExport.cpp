#include "hits/HitExport.h"

#include "marc/RecordError.h"
#include "text/TextCodecs.h"

namespace Hits {

void ExportHits(const std::string& path, const Decode::ExportFormat& format, HitList& hits,
                Decode::ExportNotes& notes, const Decode::FieldTemplate* added, const Decode::TemplateValues& first) {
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
    hits.MarkExported();
}

}  // namespace Hits
