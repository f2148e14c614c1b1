#include "export/ExportFormats.h"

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

#include <array>
#include <utility>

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
using Decode::MarcTextOf;
using Decode::MarcToJinpanPaste;
using Decode::MarcToDanchenPaste;
using Decode::RecordPieces;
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
    AppendUtf8(out, MarcTextOf(record));
    NoteIrregular(record, notes);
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

Files::ExportPieces FormatPieces(const ExportFormat& format, std::size_t count, RecordAt records, ExportNotes& notes) {
    notes = {};
    return RecordPieces(
        count,
        [&format, records = std::move(records), &notes, written = std::size_t{0}](std::size_t index,
                                                                                 std::string& out) mutable {
            const Iso2709::Record* record = records(index);
            if (!record || (record->Empty() && !format.keepsEmptyRecords))
                return;
            const std::size_t before = out.size();
            const std::size_t replaced = notes.replaced;
            try {
                if (written > 0)
                    out += format.between;
                format.render(*record, out, notes);
                ++written;
                if (notes.replaced > replaced)
                    NoteReplacedRecord(index, *record, notes);
            } catch (const RecordError&) {
                out.resize(before);
                ++notes.skipped;
            }
        },
        format.head ? format.head() : std::string(), format.tail ? format.tail() : std::string());
}

void WriteExport(const std::string& path, const ExportFormat& format, std::size_t count, RecordAt records,
                 ExportNotes& notes) {
    if (format.replaces)
        Files::ReplaceExportPieces(path, FormatPieces(format, count, std::move(records), notes));
    else
        Files::AppendExportPieces(path, FormatPieces(format, count, std::move(records), notes));
}

}  // namespace Export
