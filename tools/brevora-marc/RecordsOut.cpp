#include "RecordsOut.h"

#include "LossNotes.h"

#include <cstdio>
#include <exception>
#include <iostream>

namespace BrevoraMarc {

std::string IrregularNote(const Export::ExportFormat& format) {
    const bool standard = format.name == "mrc" || format.name == "marcxml" || format.name == "iso" || format.name == "txt";
    return standard ? " was written by its directory, which disagrees with its field terminators"
                    : " was read by its directory, which disagrees with its field terminators: it may not be the "
                      "record";
}

bool WriteRecords(const Export::ExportFormat& format, const std::vector<RecordOut>& records,
                  Decode::RecordEncoding counts, const std::function<std::string(std::size_t)>& name) {
    std::string out = format.head ? format.head() : std::string();
    Decode::ExportNotes notes;
    bool whole = true;
    bool written = false;
    const auto flush = [&out] {
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
        out.clear();
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!records[i].failure.empty()) {
            flush();  // a failure stands after the records before it
            std::cerr << "brevora-marc: " << name(i) << ' ' << records[i].failure << '\n';
            whole = false;
            continue;
        }
        const std::size_t before = out.size();
        const std::size_t irregular = notes.irregular;
        const std::size_t replaced = notes.replaced;
        try {
            if (written)
                out += format.between;
            format.render(Iso2709::Record::OfText(records[i].record, counts), out, notes);
            written = true;
        } catch (const std::exception& e) {
            out.resize(before);
            flush();
            std::cerr << "brevora-marc: " << name(i) << " cannot be written: " << e.what() << '\n';
            whole = false;
            continue;
        }
        if (notes.replaced > replaced) {
            flush();
            const std::size_t count = notes.replaced - replaced;
            std::cerr << "brevora-marc: " << name(i) << " has " << count << (count == 1 ? " character" : " characters")
                      << " that GBK cannot hold, written as \"?\"\n";
        }
        if (notes.irregular > irregular) {
            flush();
            std::cerr << "brevora-marc: " << name(i) << IrregularNote(format) << '\n';
            whole = false;
        }
    }
    if (format.tail)
        out += format.tail();
    flush();
    TellLossNotes(notes);
    return whole;
}

}  // namespace BrevoraMarc
