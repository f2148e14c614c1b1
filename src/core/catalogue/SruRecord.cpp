#include "catalogue/SruRecord.h"

#include "libraries/Yaz.h"

#include "iso2709/Limits.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>

namespace Catalogue {

namespace {

// ISO 2709's limits: four digits of a field's length, five of the record's (as marc/RecordFile.h has
// them; this layer reads no record).
using Iso2709::kLongestField;
using Iso2709::kLongestRecord;

bool Named(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

std::size_t TextLength(const xmlNode* node) {
    xmlChar* text = xmlNodeGetContent(node);
    const std::size_t length = text ? std::strlen(reinterpret_cast<const char*>(text)) : 0;
    xmlFree(text);
    return length;
}

std::string Attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// Why a MARCXML record cannot be written as ISO 2709 (a field or the record longer than its numbers
// can say, counted in UTF-8 bytes as the record will be); empty when it can.
std::string TooLongForIso2709(const xmlNode* record) {
    std::size_t total = 24 + 1 + 1;  // leader, the directory's terminator, the record terminator
    for (const xmlNode* field = record->children; field; field = field->next) {
        std::size_t length = 0;
        if (Named(field, "controlfield")) {
            length = TextLength(field) + 1;
        } else if (Named(field, "datafield")) {
            length = 2 + 1;
            for (const xmlNode* sub = field->children; sub; sub = sub->next) {
                if (Named(sub, "subfield"))
                    length += 2 + TextLength(sub);
            }
        } else {
            continue;
        }
        if (length > kLongestField)
            return "字段" + Attribute(field, "tag") + "长" + std::to_string(length) + "字节，超过ISO 2709字段长度的上限" +
                   std::to_string(kLongestField) + "字节";
        total += 12 + length;
    }
    if (total > kLongestRecord)
        return "记录长" + std::to_string(total) + "字节，超过ISO 2709记录长度的上限" + std::to_string(kLongestRecord) +
               "字节";
    return {};
}

// The leader's counts (10-11) and entry map (20-22) as every ISO 2709 reader here expects them, "22" and
// "450" (23 is left as the record has it: "0" in MARC 21, blank in UNIMARC): YAZ lays out the directory by
// what the leader says, and a leader that says otherwise would give a directory no reader here cuts right.
void StandardEntryMap(const xmlNode* record) {
    for (xmlNode* node = record->children; node; node = node->next) {
        if (!Named(node, "leader"))
            continue;
        xmlChar* content = xmlNodeGetContent(node);
        std::string leader = content ? reinterpret_cast<const char*>(content) : "";
        xmlFree(content);
        if (leader.size() < 24)
            return;
        leader.replace(10, 2, "22");
        leader.replace(20, 3, "450");
        xmlNodeSetContent(node, reinterpret_cast<const xmlChar*>(leader.c_str()));
        return;
    }
}

}  // namespace

std::string SruRecordToIso2709(std::string_view xml, std::string& refusal) {
    std::string iso;
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return iso;
    xmlNode* root = xmlDocGetRootElement(doc);
    if (root && Named(root, "collection")) {
        // A record wrapped in a collection: YAZ reads its first record.
        xmlNode* record = root->children;
        while (record && !Named(record, "record"))
            record = record->next;
        root = record;
    }
    if (root && Named(root, "record")) {
        refusal = TooLongForIso2709(root);
        StandardEntryMap(root);
    }
    if (!refusal.empty()) {
        xmlFreeDoc(doc);
        return iso;
    }
    const yaz_marc_t marc = Libraries::Yaz().yaz_marc_create();
    WRBUF buffer = Libraries::Yaz().wrbuf_alloc();
    if (Libraries::Yaz().yaz_marc_read_xml(marc, xmlDocGetRootElement(doc)) == 0) {
        Libraries::Yaz().yaz_marc_xml(marc, YAZ_MARC_ISO2709);
        if (Libraries::Yaz().yaz_marc_write_mode(marc, buffer) == 0)
            iso.assign(wrbuf_buf(buffer), wrbuf_len(buffer));
    }
    Libraries::Yaz().wrbuf_destroy(buffer);
    Libraries::Yaz().yaz_marc_destroy(marc);
    xmlFreeDoc(doc);
    return iso;
}

}  // namespace Catalogue
