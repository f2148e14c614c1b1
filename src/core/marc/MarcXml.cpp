#include "marc/MarcXml.h"

#include "iso2709/Subfields.h"

#include "marc/ParsedRecord.h"
#include "marc/RecordError.h"
#include "marc/StandardParts.h"
#include "text/TextCodecs.h"

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/xmlmemory.h>

#include <algorithm>
#include <new>

namespace Decode {

namespace {

constexpr char kNamespace[] = "http://www.loc.gov/MARC21/slim";

// Whether XML 1.0 can hold the UTF-16 unit at `i` (a surrogate only as half of a pair).
bool Allowed(std::u16string_view text, std::size_t i) {
    const char16_t c = text[i];
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r';
    if (c == 0xFFFE || c == 0xFFFF)
        return false;
    if (c >= 0xD800 && c <= 0xDBFF)
        return i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    if (c >= 0xDC00 && c <= 0xDFFF)
        return i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF;
    return true;
}

// Appends UTF-8 text escaped as XML content and attribute values need it, by libxml2: "<", ">", "&", the
// double quote and a carriage return become references.
void AppendEscaped(std::string& out, const std::string& text) {
    xmlChar* escaped = xmlEncodeSpecialChars(nullptr, reinterpret_cast<const xmlChar*>(text.c_str()));
    if (!escaped)
        throw std::bad_alloc();
    out += reinterpret_cast<const char*>(escaped);
    xmlFree(escaped);
}

// Whether the unit needs more than turning into UTF-8: one XML escapes or may not hold, or a surrogate.
bool NeedsCare(char16_t c) {
    return c < 0x20 || c == u'<' || c == u'>' || c == u'&' || c == u'"' || (c >= 0xD800 && c <= 0xDFFF) ||
           c >= 0xFFFE;
}

// Appends the text as XML character data or an attribute value: UTF-8 without what XML 1.0 cannot hold
// (counted in `dropped`), escaped by libxml2.
void AppendXmlText(std::string& out, std::u16string_view text, std::size_t& dropped) {
    if (std::none_of(text.begin(), text.end(), NeedsCare)) {
        AppendUtf8(out, text);  // the usual case: nothing to leave out or escape
        return;
    }
    std::u16string kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (Allowed(text, i))
            kept += text[i];
        else
            ++dropped;
    }
    AppendEscaped(out, TextToUtf8(kept));
}

// Appends a one-character attribute value (an indicator, a subfield code): a space stands for one XML
// cannot hold.
void AppendXmlChar(std::string& out, std::u16string_view text, std::size_t at, std::size_t& dropped) {
    const std::size_t before = out.size();
    if (at < text.size())
        AppendXmlText(out, text.substr(at, 1), dropped);
    if (out.size() == before)
        out += ' ';
}

// Whether a data field's text holds a subfield (a delimiter with at least a code after it).
bool HasSubfield(std::u16string_view text) {
    bool has = false;
    Iso2709::ForEachSubfield(text, [&has](const Iso2709::Subfield& subfield) {
        has = subfield.code != 0;
        return !has;
    });
    return has;
}

void AppendDataField(std::string& out, const StandardField& field, std::size_t& dropped) {
    const std::u16string_view text = field.text;
    const std::size_t firstDelimiter = std::min(text.find(kSubfieldDelimiter), text.size());
    const std::size_t indicators = std::min<std::size_t>(2, firstDelimiter);
    // A 00X data field whose subfields begin after a third character has its indicators just before
    // them, as YAZ reads it.
    const std::size_t first = field.tag.starts_with(u"00") && firstDelimiter == 3 ? 1 : 0;
    out += "  <datafield tag=\"";
    AppendXmlText(out, field.tag, dropped);
    out += "\" ind1=\"";
    if (indicators > 0)
        AppendXmlChar(out, text, first, dropped);
    else
        out += ' ';
    out += "\" ind2=\"";
    if (indicators > 1)
        AppendXmlChar(out, text, first + 1, dropped);
    else
        out += ' ';
    out += "\">\n";
    Iso2709::ForEachSubfield(text, [&out, &dropped](const Iso2709::Subfield& subfield) {
        if (subfield.code != 0) {
            const std::u16string_view code(&subfield.code, 1);
            out += "    <subfield code=\"";
            AppendXmlChar(out, code, 0, dropped);
            out += "\">";
            AppendXmlText(out, subfield.value, dropped);
            out += "</subfield>\n";
        }
        return true;
    });
    out += "  </datafield>\n";
}

}  // namespace

std::string MarcXmlHead() {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<collection xmlns=\"") + kNamespace +
           "\">\n";
}

std::string MarcXmlTail() {
    return "</collection>\n";
}

namespace {

// Whether the record's own leader says it is Unicode (leader/09 "a").
bool SaysUnicode(std::u16string_view text) {
    return text.size() > 9 && text[9] == u'a';
}

bool SaysUnicode(const Iso2709::Record& record) {
    const std::string_view bytes = record.Bytes();
    if (record.Whole() && bytes.size() > 9 &&
        std::all_of(bytes.begin(), bytes.begin() + 10, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return bytes[9] == 'a';
    return SaysUnicode(record.TextOf(0, 40));  // ten characters take at most 40 bytes
}

void ReadyLibxml() {
    // libxml2 sets itself up once before it is used from more than one thread.
    static const bool ready = [] {
        xmlInitParser();
        return true;
    }();
    (void)ready;
}

// The <record> element of the parts read; `standard` says whether the record is irregular.
void AppendRecordElement(RecordParts& parts, bool saysUnicode, const ExportNotes& standard, std::string& out,
                         ExportNotes& notes) {
    const std::size_t at = out.size();
    try {
        std::size_t droppedHere = 0;
        out += "<record>\n  <leader>";
        // MARCXML is Unicode: a MARC 21 record says so (leader/09 "a"), and so does any record that said
        // it itself.
        if (parts.marc21 || saysUnicode)
            parts.leader[9] = 'a';
        // Plain ASCII characters: only markup needs escaping.
        if (parts.leader.find_first_of("<>&\"") == std::string::npos)
            out += parts.leader;
        else
            AppendEscaped(out, parts.leader);
        out += "</leader>\n";
        // Control fields (00X) first, as the schema orders them; then the data fields, each in the
        // record's order. A data field without a subfield is no element the schema allows (readers stop
        // at it): it is left out and counted.
        std::size_t emptyFields = 0;
        for (const StandardField& field : parts.fields) {
            if (!ControlField(field.tag, field.text))
                continue;
            out += "  <controlfield tag=\"";
            AppendXmlText(out, field.tag, droppedHere);
            out += "\">";
            AppendXmlText(out, field.text, droppedHere);
            out += "</controlfield>\n";
        }
        for (const StandardField& field : parts.fields) {
            if (ControlField(field.tag, field.text))
                continue;
            if (HasSubfield(field.text))
                AppendDataField(out, field, droppedHere);
            else
                ++emptyFields;
        }
        out += "</record>\n";
        notes.dropped += droppedHere;
        notes.emptyFields += emptyFields;
        notes.irregular += standard.irregular;
    } catch (...) {
        out.resize(at);
        throw;
    }
}

}  // namespace

void AppendMarcXmlRecord(std::u16string_view record, std::string& out, ExportNotes& notes,
                         RecordEncoding counts) {
    ReadyLibxml();
    // The record's fields as its directory names them, read without writing a record; kept for the
    // thread's next record.
    thread_local RecordParts parts;
    ExportNotes standard;  // whether it is irregular
    ReadStandardParts(record, parts, counts, &standard);
    AppendRecordElement(parts, SaysUnicode(record), standard, out, notes);
}

void AppendMarcXmlRecord(const Iso2709::Record& record, std::string& out, ExportNotes& notes) {
    ReadyLibxml();
    thread_local RecordParts parts;
    ExportNotes standard;
    ReadStandardParts(record, parts, &standard);
    AppendRecordElement(parts, SaysUnicode(record), standard, out, notes);
}

}  // namespace Decode
