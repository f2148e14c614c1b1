#include "catalogue/RecordShape.h"

#include <cstddef>
#include <optional>

namespace Catalogue {

namespace {

std::optional<std::size_t> Digits(std::string_view text, std::size_t at, std::size_t width) {
    if (at + width > text.size())
        return std::nullopt;
    std::size_t value = 0;
    for (std::size_t k = at; k < at + width; ++k) {
        if (text[k] < '0' || text[k] > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(text[k] - '0');
    }
    return value;
}

}  // namespace

std::string DirectoryFlaw(std::string_view record) {
    constexpr std::size_t kLeader = 24;
    constexpr std::size_t kEntry = 12;
    const std::optional<std::size_t> length = Digits(record, 0, 5);
    if (!length || *length != record.size())
        return "记录长度写作" + std::string(record.substr(0, 5)) + "，实收" + std::to_string(record.size()) + "字节";
    // ISO 2709 lets the leader's entry map (20-21) give other widths; MARC 21 and UNIMARC fix them at 4
    // and 5, and every reader here counts on that.
    if (record.size() >= kLeader && record.substr(20, 2) != "45")
        return "目录项的字段长度写作" + std::string(record.substr(20, 1)) + "位、起始位置写作" +
               std::string(record.substr(21, 1)) + "位（应为4位和5位）";
    const std::optional<std::size_t> base = Digits(record, 12, 5);
    if (!base || *base <= kLeader || *base > record.size() || record[*base - 1] != '\x1E')
        return "数据起始地址与目录不符";
    for (std::size_t entry = kLeader; entry + kEntry < *base; entry += kEntry) {
        const std::string tag(record.substr(entry, 3));
        const std::optional<std::size_t> fieldLength = Digits(record, entry + 3, 4);
        const std::optional<std::size_t> start = Digits(record, entry + 7, 5);
        if (!fieldLength || !start || *fieldLength == 0 || *base + *start + *fieldLength > record.size() ||
            record[*base + *start + *fieldLength - 1] != '\x1E')
            return "字段" + tag + "的长度或位置与字段结束符不符";
    }
    return {};
}

}  // namespace Catalogue
