#include "support/TestRecords.h"

#include "Decode.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace TestRecords {

const std::u16string kWorkedExample =
    u"00157nam0 2200073   450 "
    u"001001000000"
    u"005001700010"
    u"010003200027"
    u"200002400059"
    u"\x1E"
    u"012000123\x1E"
    u"20120919101010.0\x1E"
    u"  \x1F"
    u"a978-7-111-12345-6\x1F"
    u"dCNY45.00\x1E"
    u"1 \x1F"
    u"a数据结构\x1F"
    u"f王明 编著\x1E"
    u"\x1D";

std::u16string Sub(char16_t code, std::u16string_view value) {
    std::u16string out(1, u'\x1F');
    out += code;
    out += value;
    return out;
}

std::u16string BuildRecord(const std::vector<Field>& fields, std::u16string_view leader) {
    std::u16string directory;
    std::u16string data;
    std::size_t bytes = 0;
    for (const Field& field : fields) {
        const std::u16string text = field.text + u'\x1E';
        const std::size_t length = Decode::TextToGbk(text).size();
        char entry[16];
        std::snprintf(entry, sizeof entry, "%04zu%05zu", length, bytes);
        directory += field.tag;
        directory.append(entry, entry + 9);
        data += text;
        bytes += length;
    }
    const std::size_t base = 24 + directory.size() + 1;
    const std::size_t total = base + bytes + 1;
    char number[8];
    std::u16string record;
    std::snprintf(number, sizeof number, "%05zu", total);
    record.append(number, number + 5);
    record += leader.substr(5, 7);
    std::snprintf(number, sizeof number, "%05zu", base);
    record.append(number, number + 5);
    record += leader.substr(17, 7);
    return record + directory + u'\x1E' + data + u'\x1D';
}

std::filesystem::path FixturePath(std::string_view name) {
    return std::filesystem::path(BREVORA_FIXTURES_DIR) / name;
}

std::filesystem::path SamplesDir() {
    return std::filesystem::path(BREVORA_SAMPLES_DIR);
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Utf8(std::u16string_view text) {
    return Decode::TextToUtf8(text);
}

}  // namespace TestRecords
