#include "support/TestRecords.h"

#include "Decode.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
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
    return Decode::ComposeRecord(leader, fields, Decode::RecordEncoding::Gbk);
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

ScratchDir::ScratchDir() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // A parameterised test's name has a "/" before its parameter: one folder, not one inside another
    // that removing this one would leave behind.
    std::string name = test ? std::string(test->name()) : std::string("test");
    std::replace(name.begin(), name.end(), '/', '-');
    path_ = std::filesystem::temp_directory_path() / ("brevora-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchDir::Write(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path path = path_ / name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string Utf8(std::u16string_view text) {
    return Decode::TextToUtf8(text);
}

Hits::Hit HitOfRow(const Decode::ResultRow& row, Decode::RecordEncoding counts, std::u16string source) {
    Hits::Hit hit;
    hit.SetRecord(row[Decode::kRecordColumn], counts);
    hit.source = std::move(source);
    for (std::size_t column = 0; column < Hits::kShownColumns; ++column)
        hit.cells[column] = row[column];
    return hit;
}

}  // namespace TestRecords
