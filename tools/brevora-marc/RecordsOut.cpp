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

RecordsWriter::RecordsWriter(const Export::ExportFormat& format, Decode::RecordEncoding counts,
                             std::function<std::string(std::size_t)> name)
    : format_(format), counts_(counts), name_(std::move(name)), out_(format.head ? format.head() : std::string()) {}

void RecordsWriter::Flush() {
    std::fwrite(out_.data(), 1, out_.size(), stdout);
    std::fflush(stdout);
    out_.clear();
}

void RecordsWriter::Write(const RecordOut& record) {
    const std::size_t i = next_++;
    if (!record.failure.empty()) {
        Flush();  // a failure stands after the records before it
        std::cerr << "brevora-marc: " << name_(i) << ' ' << record.failure << '\n';
        whole_ = false;
        return;
    }
    const std::size_t before = out_.size();
    const std::size_t irregular = notes_.irregular;
    const std::size_t replaced = notes_.replaced;
    try {
        if (written_)
            out_ += format_.between;
        format_.render(Iso2709::Record::OfText(record.record, counts_), out_, notes_);
        written_ = true;
    } catch (const std::exception& e) {
        out_.resize(before);
        Flush();
        std::cerr << "brevora-marc: " << name_(i) << " cannot be written: " << e.what() << '\n';
        whole_ = false;
        return;
    }
    if (notes_.replaced > replaced) {
        Flush();
        const std::size_t count = notes_.replaced - replaced;
        std::cerr << "brevora-marc: " << name_(i) << " has " << count << (count == 1 ? " character" : " characters")
                  << " that GBK cannot hold, written as \"?\"\n";
    }
    if (notes_.irregular > irregular) {
        Flush();
        std::cerr << "brevora-marc: " << name_(i) << IrregularNote(format_) << '\n';
        whole_ = false;
    }
    // Written out as it goes: what is held is bounded by a megabyte and the largest record.
    if (out_.size() >= kFlushBytes)
        Flush();
}

bool RecordsWriter::Finish() {
    if (format_.tail)
        out_ += format_.tail();
    Flush();
    TellLossNotes(notes_);
    return whole_;
}

bool WriteRecords(const Export::ExportFormat& format, const std::vector<RecordOut>& records,
                  Decode::RecordEncoding counts, const std::function<std::string(std::size_t)>& name) {
    RecordsWriter writer(format, counts, name);
    for (const RecordOut& record : records)
        writer.Write(record);
    return writer.Finish();
}

}  // namespace BrevoraMarc
