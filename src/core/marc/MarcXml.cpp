#include "marc/MarcXml.h"

#include "marc/ParsedRecord.h"
#include "marc/RecordError.h"
#include "marc/StandardRecord.h"
#include "text/TextCodecs.h"

#include <libxml/parser.h>
#include <libxml/xmlwriter.h>

#include <memory>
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

const xmlChar* X(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

const xmlChar* X(const std::string& text) {
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

struct BufferFree {
    void operator()(xmlBufferPtr buffer) const { xmlBufferFree(buffer); }
};
struct WriterFree {
    void operator()(xmlTextWriterPtr writer) const { xmlFreeTextWriter(writer); }
};

// Fails the record when the writer could not write (no memory).
void Check(int result) {
    if (result < 0)
        throw std::bad_alloc();
}

void WriteDataField(xmlTextWriterPtr writer, const RecordField& field, std::size_t& dropped) {
    const std::u16string_view text = field.text;
    const std::size_t firstDelimiter = std::min(text.find(kSubfieldDelimiter), text.size());
    const std::size_t indicators = std::min<std::size_t>(2, firstDelimiter);
    Check(xmlTextWriterStartElement(writer, X("datafield")));
    Check(xmlTextWriterWriteAttribute(writer, X("tag"), X(XmlText(field.tag, dropped))));
    Check(xmlTextWriterWriteAttribute(writer, X("ind1"),
                                      X(indicators > 0 ? XmlChar(text, 0, dropped) : std::string(" "))));
    Check(xmlTextWriterWriteAttribute(writer, X("ind2"),
                                      X(indicators > 1 ? XmlChar(text, 1, dropped) : std::string(" "))));
    std::size_t at = firstDelimiter;
    while (at < text.size()) {
        const std::size_t next = std::min(text.find(kSubfieldDelimiter, at + 1), text.size());
        const std::u16string_view piece = text.substr(at + 1, next - at - 1);
        if (!piece.empty()) {
            Check(xmlTextWriterStartElement(writer, X("subfield")));
            Check(xmlTextWriterWriteAttribute(writer, X("code"), X(XmlChar(piece, 0, dropped))));
            Check(xmlTextWriterWriteString(writer, X(XmlText(piece.substr(1), dropped))));
            Check(xmlTextWriterEndElement(writer));
        }
        at = next;
    }
    Check(xmlTextWriterEndElement(writer));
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
    const std::unique_ptr<xmlBuffer, BufferFree> buffer(xmlBufferCreate());
    if (!buffer)
        throw std::bad_alloc();
    // Grown by doubling: grown to fit each addition exactly, it copies the record over and over.
    xmlBufferSetAllocationScheme(buffer.get(), XML_BUFFER_ALLOC_DOUBLEIT);
    const std::unique_ptr<xmlTextWriter, WriterFree> writer(xmlNewTextWriterMemory(buffer.get(), 0));
    if (!writer)
        throw std::bad_alloc();
    Check(xmlTextWriterSetIndent(writer.get(), 1));
    Check(xmlTextWriterSetIndentString(writer.get(), X("  ")));
    Check(xmlTextWriterStartElement(writer.get(), X("record")));
    Check(xmlTextWriterWriteElement(writer.get(), X("leader"), X(XmlText(parts.leader, droppedHere))));
    for (const RecordField& field : parts.fields) {
        if (field.tag.starts_with(u"00")) {
            Check(xmlTextWriterStartElement(writer.get(), X("controlfield")));
            Check(xmlTextWriterWriteAttribute(writer.get(), X("tag"), X(XmlText(field.tag, droppedHere))));
            Check(xmlTextWriterWriteString(writer.get(), X(XmlText(field.text, droppedHere))));
            Check(xmlTextWriterEndElement(writer.get()));
        } else {
            WriteDataField(writer.get(), field, droppedHere);
        }
    }
    Check(xmlTextWriterEndElement(writer.get()));
    Check(xmlTextWriterFlush(writer.get()));
    dropped += droppedHere;
    std::string element(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                        static_cast<std::size_t>(xmlBufferLength(buffer.get())));
    if (!element.ends_with('\n'))
        element += '\n';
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
