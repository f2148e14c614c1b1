#include "export/ExportFormats.h"

#include "export/InParallel.h"

#include "marc/MarcExport.h"
#include "marc/ParsedRecord.h"
#include "marc/MarcText.h"
#include "marc/MarcXml.h"
#include "marc/PasteFormats.h"
#include "marc/RecordComposer.h"
#include "marc/RecordLayout.h"
#include "marc/RecordError.h"
#include "marc/RecordText.h"
#include "marc/ResultRow.h"
#include "marc/StandardParts.h"
#include "text/TextCodecs.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Export {

using Decode::RecordEncoding;
using Decode::RecordError;
using Decode::ExportNotes;
using Decode::RecordParts;
using Decode::AppendUtf8;
using Decode::kTitleColumn;
using Decode::kPriceColumn;
using Decode::ResultRow;
using Decode::MarcToDisplayText;
using Decode::GbkToText;
using Decode::BuildResultRow;
using Decode::AppendRecordLine;
using Decode::AppendStandardRecord;
using Decode::AppendUtf8StandardRecord;
using Decode::AppendMarcXmlRecord;
using Decode::MarcXmlHead;
using Decode::MarcXmlTail;
using Decode::MarcToJinpanPaste;
using Decode::MarcToDanchenPaste;
using Decode::AddNotes;
using Decode::MarkWrittenInGbk;

namespace {

// The grid's own export line: the record's GBK bytes, then CR LF, its numbers counting what is written.
// The line of a record given as its GBK bytes: those bytes as they are (but for what says the record is
// Unicode, leader/09 and 100 $a, whose changes keep their length).
void RenderLineOfGbk(std::string_view gbk, std::string& out, ExportNotes&) {
    const std::size_t at = out.size();
    out.append(gbk);
    MarkWrittenInGbk(out.data() + at, gbk.size(), false);
    out += "\r\n";
}

void RenderLine(const Iso2709::Record& record, std::string& out, ExportNotes& notes) {
    if (record.WholeGbk()) {
        RenderLineOfGbk(record.Bytes(), out, notes);
        return;
    }
    AppendRecordLine(record.Text(), record.Counts(), out, notes);
}


void RenderStandard(const Iso2709::Record& record, std::string& out, ExportNotes& notes) {
    AppendStandardRecord(record, out, &notes);
}

void RenderStandardUtf8(const Iso2709::Record& record, std::string& out, ExportNotes& notes) {
    AppendUtf8StandardRecord(record, out, &notes);
}

void RenderMarcXml(const Iso2709::Record& record, std::string& out, ExportNotes& notes) {
    AppendMarcXmlRecord(record, out, notes);
}

// Counts the record in `notes` as irregular when its directory disagrees with its field terminators, as
// the standard forms count it: a form that reads the record by its directory (rows, text, the paste
// texts) shows what the directory says, and the user is told that it may not be the record.
void NoteIrregular(const Iso2709::Record& record, ExportNotes& notes) {
    // A record whose bytes lie as its numbers say needs no more than a look at them.
    if (const std::optional<bool> irregular = Decode::IrregularByItsBytes(record)) {
        notes.irregular += *irregular ? std::size_t{1} : std::size_t{0};
        return;
    }
    thread_local RecordParts parts;
    try {
        ReadStandardParts(record, parts, &notes);
    } catch (const RecordError&) {
        // What the form itself cannot read it says itself.
    }
}

// Title, ISBN/ISSN, author, date and price, tab-separated, in UTF-8.
void RenderRow(const Iso2709::Record& record, std::string& out, ExportNotes& notes) {
    std::string failure;
    const ResultRow row = Decode::BuildShownCells(record, &failure);
    if (!failure.empty())
        throw RecordError(failure);
    // The program lists no record without a title.
    const std::size_t irregular = notes.irregular;
    NoteIrregular(record, notes);
    if (row[kTitleColumn].empty()) {
        // A title its directory hides is no record without a title: the record cannot be read.
        if (notes.irregular > irregular) {
            notes.irregular = irregular;
            throw RecordError("its directory disagrees with its field terminators, and no title can be read by it");
        }
        throw UntitledRecord();
    }
    for (std::size_t column = kTitleColumn; column <= kPriceColumn; ++column) {
        if (column != kTitleColumn)
            out += '\t';
        AppendUtf8(out, row[column]);
    }
    out += '\n';
}

void RenderText(const Iso2709::Record& record, std::string& out, ExportNotes& notes) {
    AppendUtf8(out, MarcToDisplayText(Decode::ParsedRecord(record)));
    NoteIrregular(record, notes);
    out += "\r\n";
}

void RenderMarcText(const Iso2709::Record& record, std::string& out, ExportNotes& notes) {
    Decode::AppendMarcText(record, out, &notes);
}

void RenderDanchen(const Iso2709::Record& record, std::string& out, ExportNotes& notes) {
    AppendUtf8(out, MarcToDanchenPaste(MarcToDisplayText(Decode::ParsedRecord(record))));
    NoteIrregular(record, notes);
    out += '\n';
}

void RenderJinpan(const Iso2709::Record& record, std::string& out, ExportNotes& notes) {
    AppendUtf8(out, MarcToJinpanPaste(record.Text(), record.Counts()));
    NoteIrregular(record, notes);
    out += '\n';
}

constexpr RecordEncoding kGbk = RecordEncoding::Gbk;
constexpr RecordEncoding kUtf8 = RecordEncoding::Utf8;

// name, caption, pattern, replaces, keepsEmptyRecords, output, between, render, head, tail
const std::array<ExportFormat, 10> kFormats = {{
    // The description's two types, which write the same lines: only the file's name differs.
    {"iso", u"(ISO2709格式)", u"*.ISO", false, true, kGbk, "", RenderLine, nullptr, nullptr},
    {"txt", u"文本形式", u"*.txt", false, true, kGbk, "", RenderLine, nullptr, nullptr},
    {"mrc", u"标准ISO 2709", u"*.mrc", false, false, kGbk, "", RenderStandard, nullptr, nullptr},
    {"marcxml", u"MARCXML", u"*.xml", true, false, kUtf8, "", RenderMarcXml, MarcXmlHead, MarcXmlTail},
    {"mrc", u"标准ISO 2709 UTF-8", u"*.mrc", false, false, kUtf8, "", RenderStandardUtf8, nullptr, nullptr},
    // MARC text: a whole file of records an empty line apart, so it is replaced (a record appended to
    // another file's last one would run into it).
    {"mrk", u"MARC文本", u"*.mrk", true, false, kUtf8, "\r\n", RenderMarcText, nullptr, nullptr},
    {"rows", u"", u"", false, false, kUtf8, "", RenderRow, nullptr, nullptr},
    {"text", u"", u"", false, false, kUtf8, "\r\n", RenderText, nullptr, nullptr},
    {"danchen", u"", u"", false, false, kUtf8, "", RenderDanchen, nullptr, nullptr},
    {"jinpan", u"", u"", false, false, kUtf8, "", RenderJinpan, nullptr, nullptr},
}};

// Notes record `index` as one with a "?" in it, by its number and (for the first few) its title.
void NoteReplacedRecord(std::size_t index, const Iso2709::Record& record, ExportNotes& notes) {
    ++notes.replacedRecords;
    if (notes.firstReplaced.size() >= ExportNotes::kReplacedNamed)
        return;
    std::string failure;
    const ResultRow row = Decode::BuildShownCells(record, &failure);
    notes.firstReplaced.push_back({index + 1, failure.empty() ? row[kTitleColumn] : std::u16string()});
}

// Whether more than one row bears the name, so that the output encoding chooses among them.
bool NameHasEncodings(std::string_view name) {
    int rows = 0;
    for (const ExportFormat& format : kFormats)
        rows += format.name == name;
    return rows > 1;
}

}  // namespace

std::span<const ExportFormat> ExportFormats() {
    return kFormats;
}

std::u16string ExportDialogFilter() {
    std::u16string filter;
    for (const ExportFormat& format : kFormats) {
        if (format.caption.empty())
            continue;
        if (!filter.empty())
            filter += u'|';
        filter.append(format.caption).append(u"|").append(format.pattern);
    }
    return filter;
}

const ExportFormat* DialogFormat(int index) {
    for (const ExportFormat& format : kFormats) {
        if (!format.caption.empty() && index-- == 0)
            return &format;
    }
    return nullptr;
}

const ExportFormat* NamedFormat(std::string_view name, RecordEncoding output) {
    if (name.empty())
        return nullptr;
    const bool chooses = NameHasEncodings(name);
    for (const ExportFormat& format : kFormats) {
        if (format.name == name && (!chooses || format.output == output))
            return &format;
    }
    return nullptr;
}

namespace {

// The records of one slice of an export, rendered on a thread of their own: their bytes, how many were
// written, and what they have to tell.
struct Slice {
    std::string text;
    std::size_t written = 0;
    ExportNotes notes;
};

// Renders records [from, to) into `slice`, whose memory is used again; `separated`: with the format's
// separator before the first record written too.
void RenderSlice(const ExportFormat& format, const RecordAt& records, std::size_t from, std::size_t to,
                 bool separated, Slice& slice) {
    slice.text.clear();
    slice.written = 0;
    slice.notes = {};
    for (std::size_t index = from; index < to; ++index) {
        const Iso2709::Record* record = records(index);
        if (!record || (record->Empty() && !format.keepsEmptyRecords))
            continue;
        const std::size_t before = slice.text.size();
        const std::size_t replaced = slice.notes.replaced;
        try {
            if (slice.written > 0 || separated)
                slice.text += format.between;
            format.render(*record, slice.text, slice.notes);
            ++slice.written;
            if (slice.notes.replaced > replaced)
                NoteReplacedRecord(index, *record, slice.notes);
        } catch (const RecordError&) {
            slice.text.resize(before);
            ++slice.notes.skipped;
        }
    }
}

// The records of an export rendered slice by slice on worker threads, every core of the machine, a few
// slices ahead of the file, and handed out in order: each slice's bytes are one piece of the file. A
// slice's records are as many as come, by what the records before them came to, to about
// kSliceBytes; the slices rendered and not yet taken are two per thread, so the memory an export
// holds stays a few megabytes a core whatever the records' number.
class SlicesAhead {
  public:
    // Two megabytes a piece: fewer, larger writes keep up with the disk better than pieces of one
    // (ExportBench: a fifth to a third faster on 2 and 4 cores), and larger ones gain nothing more.
    static constexpr std::size_t kSliceBytes = Files::kExportPieceBytes * 2;

    SlicesAhead(const ExportFormat& format, std::size_t count, RecordAt records, ExportNotes& notes)
        : format_(format), count_(count), records_(std::move(records)), notes_(notes),
          slots_(2 * ParallelThreads()) {}

    SlicesAhead(const SlicesAhead&) = delete;
    SlicesAhead& operator=(const SlicesAhead&) = delete;

    ~SlicesAhead() {
        {
            const std::lock_guard lock(guard_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (std::thread& worker : workers_)
            worker.join();
    }

    // The next piece of the file into `out` (empty), as Files::ExportPieces gives them.
    bool Next(std::string& out) {
        if (!started_) {
            started_ = true;
            Start();
            if (format_.head) {
                out = format_.head();
                if (!out.empty())
                    return true;
            }
        }
        while (true) {
            std::unique_lock lock(guard_);
            if (taken_ == claimed_ && nextRecord_ == count_) {
                lock.unlock();
                if (ended_)
                    return false;
                ended_ = true;
                if (format_.tail)
                    out = format_.tail();
                return true;
            }
            Slot& slot = slots_[taken_ % slots_.size()];
            changed_.wait(lock, [&] { return slot.ready; });
            lock.unlock();
            if (slot.failure)
                std::rethrow_exception(slot.failure);  // what ended the export; the workers stop with it
            Slice& slice = slot.slice;
            // A slice after the first begins with the separator when it wrote a record: none is due
            // when no record was written before it.
            if (slice.written > 0 && written_ == 0 && slot.from > 0)
                slice.text.erase(0, format_.between.size());
            written_ += slice.written;
            AddNotes(notes_, slice.notes);
            std::swap(out, slice.text);  // the piece's memory goes to the slot for its next slice
            lock.lock();
            slot.ready = false;
            ++taken_;
            lock.unlock();
            changed_.notify_all();
            if (!out.empty())
                return true;
        }
    }

  private:
    struct Slot {
        Slice slice;
        std::size_t from = 0;  // the slice's first record
        bool ready = false;
        std::exception_ptr failure;
    };

    void Start() {
        const std::size_t threads = std::min(ParallelThreads(), std::max<std::size_t>(1, count_));
        try {
            for (std::size_t i = 0; i < threads; ++i)
                workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            if (workers_.empty())
                throw;  // not one thread to be had
        }
    }

    // Claims the next slice while there is room for it, renders it, and marks it ready.
    void Work() {
        std::unique_lock lock(guard_);
        while (true) {
            changed_.wait(lock, [&] {
                return stopping_ || nextRecord_ == count_ || claimed_ - taken_ < slots_.size();
            });
            if (stopping_ || nextRecord_ == count_)
                return;
            const std::size_t k = claimed_++;
            const std::size_t from = nextRecord_;
            // The first slices are small: nothing tells yet what a record comes to.
            const std::size_t bytesEach = renderedRecords_ > 0 ? std::max<std::size_t>(1, renderedBytes_ / renderedRecords_) : 0;
            const std::size_t records = bytesEach == 0 ? 8 : std::clamp<std::size_t>(kSliceBytes / bytesEach, 1, 4096);
            const std::size_t to = std::min(count_, from + records);
            nextRecord_ = to;
            Slot& slot = slots_[k % slots_.size()];
            lock.unlock();
            slot.from = from;
            slot.failure = nullptr;
            try {
                RenderSlice(format_, records_, from, to, from > 0, slot.slice);
            } catch (...) {
                slot.failure = std::current_exception();
            }
            lock.lock();
            renderedRecords_ += to - from;
            renderedBytes_ += slot.slice.text.size();
            slot.ready = true;
            if (slot.failure)
                stopping_ = true;
            changed_.notify_all();
        }
    }

    const ExportFormat& format_;
    const std::size_t count_;
    const RecordAt records_;
    ExportNotes& notes_;
    std::vector<Slot> slots_;
    std::vector<std::thread> workers_;
    std::mutex guard_;
    std::condition_variable changed_;
    // Under guard_:
    std::size_t claimed_ = 0;     // slices handed to a worker
    std::size_t taken_ = 0;       // slices handed out as pieces
    std::size_t nextRecord_ = 0;  // the first record no slice has
    std::size_t renderedRecords_ = 0;
    std::size_t renderedBytes_ = 0;
    bool stopping_ = false;
    // Of the thread that takes the pieces:
    bool started_ = false;
    bool ended_ = false;
    std::size_t written_ = 0;  // records handed out
};

}  // namespace

Files::ExportPieces FormatPieces(const ExportFormat& format, std::size_t count, RecordAt records, ExportNotes& notes) {
    notes = {};
    // Files::ExportPieces is copied as a value: the slices in the making are shared.
    auto slices = std::make_shared<SlicesAhead>(format, count, std::move(records), notes);
    return [slices](std::string& out) { return slices->Next(out); };
}

void WriteExport(const std::string& path, const ExportFormat& format, std::size_t count, RecordAt records,
                 ExportNotes& notes) {
    if (format.replaces)
        Files::ReplaceExportPieces(path, FormatPieces(format, count, std::move(records), notes));
    else
        Files::AppendExportPieces(path, FormatPieces(format, count, std::move(records), notes));
}

}  // namespace Export
