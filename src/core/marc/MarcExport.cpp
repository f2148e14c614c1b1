#include "marc/MarcExport.h"

#include "text/TextCodecs.h"

namespace Decode {

Files::ExportPieces RecordPieces(std::size_t count, std::function<void(std::size_t, std::string&)> render,
                          std::string head, std::string tail) {
    return [count, render = std::move(render), head = std::move(head), tail = std::move(tail),
            next = std::size_t{0}, started = false, ended = false](std::string& out) mutable {
        if (ended)
            return false;
        if (!started) {
            out += head;
            started = true;
        }
        while (next < count && out.size() < Files::kExportPieceBytes)
            render(next++, out);
        if (next == count) {
            out += tail;
            ended = true;
        }
        return true;
    };
}

void AppendExportLine(std::u16string_view record, std::string& out) {
    AppendOutputGbk(out, record);
    out += "\r\n";
}

std::string ExportBytes(const std::vector<std::u16string_view>& records) {
    std::string bytes;
    for (const std::u16string_view record : records)
        AppendExportLine(record, bytes);
    return bytes;
}

void AppendExport(const std::string& path, const std::vector<std::u16string_view>& records) {
    Files::AppendExportPieces(path, RecordPieces(records.size(), [&records](std::size_t index, std::string& out) {
                           AppendExportLine(records[index], out);
                       }));
}

}  // namespace Decode
