#include "MarcTextFile.h"

#include "ConvertOption.h"
#include "RecordsOut.h"

#include "template/FieldTemplate.h"
#include "marc/MarcText.h"
#include "marc/RecordError.h"
#include "text/TextCodecs.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace BrevoraMarc {

std::optional<std::u16string> MarcTextOfFile(const std::string& path, bool& refused) {
    refused = false;
    std::ifstream in(path, std::ios::binary);
    char start[7] = {};
    if (!in || !in.read(start, sizeof start - 1))
        return std::nullopt;
    const std::string_view first(start, static_cast<std::size_t>(in.gcount()));
    if (!first.starts_with("=LDR") && !first.starts_with("\xEF\xBB\xBF=LDR"))
        return std::nullopt;
    in.seekg(0);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    bool gbk = false;
    std::size_t badLine = 0;
    std::optional<std::u16string> text = Decode::MarcTextOfBytes(bytes, gbk, badLine);
    std::fflush(stdout);
    if (!text) {
        std::fprintf(stderr, "brevora-marc: %s cannot be read: line %zu holds bytes that are not UTF-8 (nor is the file GBK)\n",
                     path.c_str(), badLine);
        refused = true;
    } else if (gbk) {
        std::fprintf(stderr, "brevora-marc: %s is not UTF-8 but reads as GBK: it was read as GBK\n", path.c_str());
    }
    return text;
}

std::optional<int> WriteMarcTextFile(const std::string& path, const Export::ExportFormat& format,
                                     const AddedFields& added, bool convert) {
    bool refused = false;
    const std::optional<std::u16string> text = MarcTextOfFile(path, refused);
    if (refused)
        return 1;
    if (!text)
        return std::nullopt;
    std::vector<RecordOut> records;
    bool notConverted = false;
    for (Decode::MarcTextRecord& read : Decode::ReadMarcText(*text, Decode::RecordEncoding::Utf8)) {
        if (!read.error.empty()) {
            records.push_back({{}, "cannot be read: " + Decode::TextToUtf8(read.error)});
            continue;
        }
        try {
            if (convert) {
                ConvertOutcome converted =
                    ConvertToCnmarc(std::move(read.record), Decode::RecordEncoding::Utf8, format.output);
                read.record = std::move(converted.record);
                if (!converted.notConverted.empty()) {
                    std::fflush(stdout);
                    std::fprintf(stderr, "brevora-marc: record %zu was written as it is: %s\n", records.size() + 1,
                                 converted.notConverted.c_str());
                    notConverted = true;
                }
            }
            records.push_back({added.To(std::move(read.record), Decode::RecordEncoding::Utf8, records.size()), {}});
        } catch (const Templates::FieldsTooLong& e) {
            records.push_back({{}, std::string("cannot take the template's fields: ") + e.what()});
        } catch (const Decode::RecordError& e) {
            records.push_back({{}, std::string("cannot be read: ") + e.what()});
        }
    }
    const bool whole = WriteRecords(format, records, Decode::RecordEncoding::Utf8,
                                    [](std::size_t i) { return "record " + std::to_string(i + 1); });
    return whole && !notConverted ? 0 : 1;
}

}  // namespace BrevoraMarc
