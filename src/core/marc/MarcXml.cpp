#include "marc/MarcXml.h"

#include "marc/ParsedRecord.h"
#include "marc/RecordError.h"
#include "marc/StandardRecord.h"
#include "text/TextCodecs.h"

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/xmlmemory.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>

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

// The text as UTF-8 without what XML 1.0 cannot hold.
std::string XmlText(std::u16string_view text, std::size_t& dropped) {
    std::size_t first = 0;
    while (first < text.size() && Allowed(text, first))
        ++first;
    if (first == text.size())
        return TextToUtf8(text);  // the usual case: nothing to leave out
    std::u16string kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (Allowed(text, i))
            kept += text[i];
        else
            ++dropped;
    }
    return TextToUtf8(kept);
}

// A one-character attribute value (an indicator, a subfield code): a space stands for one XML cannot hold.
std::string XmlChar(std::u16string_view text, std::size_t at, std::size_t& dropped) {
    if (at >= text.size())
        return " ";
    const std::string value = XmlText(text.substr(at, 1), dropped);
    return value.empty() ? " " : value;
}

// Appends UTF-8 text escaped as XML content and attribute values need it, by libxml2: "<", ">", "&", the
// double quote and a carriage return become references; text without any of them is taken as it is.
void AppendEscaped(std::string& out, const std::string& text) {
    if (text.find_first_of("<>&\"\r") == std::string::npos) {
        out += text;
        return;
    }
    xmlChar* escaped = xmlEncodeSpecialChars(nullptr, reinterpret_cast<const xmlChar*>(text.c_str()));
    if (!escaped)
        throw std::bad_alloc();
    out += reinterpret_cast<const char*>(escaped);
    xmlFree(escaped);
}

// Appends the opening tag of an element, indented, with its attributes escaped: the elements a MARCXML
// record is made of stand one to a line.
void AppendOpen(std::string& out, std::string_view indent, std::string_view name,
                std::initializer_list<std::pair<std::string_view, std::string>> attributes) {
    out += indent;
    out += '<';
    out += name;
    for (const auto& [attribute, value] : attributes) {
        out += ' ';
        out += attribute;
        out += "=\"";
        AppendEscaped(out, value);
        out += '"';
    }
    out += '>';
}

void AppendClose(std::string& out, std::string_view name) {
    out += "</";
    out += name;
    out += ">\n";
}

void AppendDataField(std::string& out, const RecordField& field, std::size_t& dropped) {
    const std::u16string_view text = field.text;
    const std::size_t firstDelimiter = std::min(text.find(kSubfieldDelimiter), text.size());
    const std::size_t indicators = std::min<std::size_t>(2, firstDelimiter);
    AppendOpen(out, "  ", "datafield",
               {{"tag", XmlText(field.tag, dropped)},
                {"ind1", indicators > 0 ? XmlChar(text, 0, dropped) : std::string(" ")},
                {"ind2", indicators > 1 ? XmlChar(text, 1, dropped) : std::string(" ")}});
    out += '\n';
    std::size_t at = firstDelimiter;
    while (at < text.size()) {
        const std::size_t next = std::min(text.find(kSubfieldDelimiter, at + 1), text.size());
        const std::u16string_view piece = text.substr(at + 1, next - at - 1);
        if (!piece.empty()) {
            AppendOpen(out, "    ", "subfield", {{"code", XmlChar(piece, 0, dropped)}});
            AppendEscaped(out, XmlText(piece.substr(1), dropped));
            AppendClose(out, "subfield");
        }
        at = next;
    }
    out += "  ";
    AppendClose(out, "datafield");
}

}  // namespace

std::string MarcXmlHead() {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<collection xmlns=\"") + kNamespace +
           "\">\n";
}

std::string MarcXmlTail() {
    return "</collection>\n";
}

std::string MarcXmlRecord(std::u16string_view record, std::size_t& dropped) {
    // libxml2 sets itself up once before it is used from more than one thread.
    static const bool ready = [] {
        xmlInitParser();
        return true;
    }();
    (void)ready;
    RecordParts parts;
    StandardRecordBytes(record, &parts);
    std::size_t droppedHere = 0;
    std::string element;
    element.reserve(record.size() * 4);
    element += "<record>\n";
    AppendOpen(element, "  ", "leader", {});
    AppendEscaped(element, XmlText(parts.leader, droppedHere));
    AppendClose(element, "leader");
    for (const RecordField& field : parts.fields) {
        if (field.tag.starts_with(u"00")) {
            AppendOpen(element, "  ", "controlfield", {{"tag", XmlText(field.tag, droppedHere)}});
            AppendEscaped(element, XmlText(field.text, droppedHere));
            AppendClose(element, "controlfield");
        } else {
            AppendDataField(element, field, droppedHere);
        }
    }
    AppendClose(element, "record");
    dropped += droppedHere;
    return element;
}

ExportPieces MarcXmlPieces(const std::vector<std::u16string_view>& records, std::size_t& skipped,
                           std::size_t& dropped) {
    skipped = 0;
    dropped = 0;
    return RecordPieces(
        records,
        [&skipped, &dropped](std::u16string_view record, std::string& out) {
            try {
                out += MarcXmlRecord(record, dropped);
            } catch (const RecordError&) {
                ++skipped;
            }
        },
        MarcXmlHead(), MarcXmlTail());
}

}  // namespace Decode
