// The MARCXML form on any bytes read as a GBK record: a record the standard form refuses is refused here
// too and leaves the output as it was; any other is a well-formed XML element.
#include "Decode.h"
#include "FuzzInput.h"

#include <libxml/parser.h>

#include <string>

namespace {

bool WellFormed(const std::string& xml) {
    const std::string document = Decode::MarcXmlHead() + xml + Decode::MarcXmlTail();
    // One parser for the whole run: setting one up costs more than parsing a record.
    static xmlParserCtxtPtr parser = xmlNewParserCtxt();
    xmlDocPtr doc = xmlCtxtReadMemory(parser, document.data(), static_cast<int>(document.size()), "record.xml",
                                      nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return false;
    xmlFreeDoc(doc);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string record = Decode::RecordFileText(Fuzz::Bytes(data, size), Decode::FileEncoding::Gbk);
    std::string xml = "keep";
    Decode::ExportNotes notes;
    bool written = true;
    try {
        Decode::AppendMarcXmlRecord(record, xml, notes);
    } catch (const Decode::RecordError&) {
        Fuzz::Require(xml == "keep" && notes.dropped == 0 && notes.emptyFields == 0,
                      "a failed MARCXML record left something behind");
        written = false;
    }
    std::string standard;
    bool standardWritten = true;
    try {
        Decode::AppendStandardRecord(record, standard);
    } catch (const Decode::RecordError&) {
        standardWritten = false;
    }
    Fuzz::Require(written == standardWritten, "MARCXML and the standard form disagree on whether it can be written");
    if (written)
        Fuzz::Require(WellFormed(xml.substr(4)), "the MARCXML record is not well-formed");
    return 0;
}
