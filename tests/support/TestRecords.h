// Records and files the tests share.
#pragma once

#include "hits/Hit.h"

#include "marc/RecordComposer.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TestRecords {

// A made-up record of 157 GBK bytes (149 characters): fields 001, 005, 010 and 200, ending with 0x1D.
extern const std::u16string kWorkedExample;

using Field = Decode::RecordField;

// A record composed from fields under a CNMARC book leader (see Decode::ComposeRecord).
std::u16string BuildRecord(const std::vector<Field>& fields,
                           std::u16string_view leader = u"00000nam0 2200000   450 ");

// Subfield delimiter, code and value.
std::u16string Sub(char16_t code, std::u16string_view value);

std::filesystem::path FixturePath(std::string_view name);
std::filesystem::path SamplesDir();
std::string ReadFileBytes(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder, named after the running test, removed again at
// the end.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
    // Writes `bytes` to a file of that name in the folder and gives its path.
    std::filesystem::path Write(std::string_view name, std::string_view bytes) const;

  private:
    std::filesystem::path path_;
};

// For readable failure messages.
std::string Utf8(std::u16string_view text);

// A hit showing the given cells as its row (column 5 its record), as a test puts one in the hit list
// without a record that gives those cells.
Hits::Hit HitOfRow(const Decode::ResultRow& row, Decode::RecordEncoding counts = Decode::RecordEncoding::Gbk,
                   std::u16string source = {});

}  // namespace TestRecords
