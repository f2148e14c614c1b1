#include "hits/HitExport.h"

#include "text/TextCodecs.h"

namespace Hits {

void ExportHits(const std::string& path, const Decode::ExportFormat& format, HitList& hits,
                Decode::ExportNotes& notes) {
    Decode::WriteExport(
        path, format, hits.Count(),
        [&hits](std::size_t index, std::u16string& scratch) {
            const Hit& hit = hits.At(index);
            if (!hit.Gbk().empty())
                return Decode::ExportRecord{{}, hit.counts, hit.Gbk()};
            hit.AppendRecord(scratch);
            return Decode::ExportRecord{scratch, hit.counts, {}};
        },
        notes);
    hits.MarkExported();
}

}  // namespace Hits
