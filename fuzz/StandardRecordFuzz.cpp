// The standard ISO 2709 form on any bytes read as a GBK record: a record that cannot be written leaves the
// output as it was; one that can is a standard record by its own numbers, the same with or without its
// parts. (Its MARCXML form has a target of its own, MarcXmlFuzz.)
#include "Decode.h"
#include "FuzzInput.h"

#include <optional>
#include <string>

namespace {

std::optional<std::size_t> Number(const std::string& bytes, std::size_t at, std::size_t width) {
    std::size_t value = 0;
    for (std::size_t k = at; k < at + width; ++k) {
        if (k >= bytes.size() || bytes[k] < '0' || bytes[k] > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(bytes[k] - '0');
    }
    return value;
}

// Whether the bytes are one standard record: the record length and base address in the leader, the
// directory's lengths and starts laying the fields end to end, each ending in 0x1E, then 0x1D. Gives
// the number of fields.
std::optional<std::size_t> StandardFields(const std::string& bytes) {
    const auto length = Number(bytes, 0, 5);
    const auto base = Number(bytes, 12, 5);
    if (!length || !base || *length != bytes.size() || *base < 25 || (*base - 25) % 12 != 0 ||
        *base >= bytes.size() || bytes[*base - 1] != '\x1E' || bytes.back() != '\x1D')
        return std::nullopt;
    std::size_t next = 0;
    for (std::size_t entry = 24; entry + 1 < *base; entry += 12) {
        const auto fieldLength = Number(bytes, entry + 3, 4);
        const auto start = Number(bytes, entry + 7, 5);
        if (!fieldLength || !start || *start != next || *fieldLength == 0 ||
            *base + next + *fieldLength >= bytes.size() || bytes[*base + next + *fieldLength - 1] != '\x1E')
            return std::nullopt;
        next += *fieldLength;
    }
    if (*base + next + 1 != bytes.size())
        return std::nullopt;
    return (*base - 25) / 12;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string record = Decode::RecordFileText(Fuzz::Bytes(data, size), Decode::FileEncoding::Gbk);
    std::string bytes = "keep";
    Decode::RecordParts parts;
    try {
        Decode::AppendStandardRecord(record, bytes, &parts);
    } catch (const Decode::RecordError&) {
        Fuzz::Require(bytes == "keep" && parts.fields.empty(), "a failed record left something behind");
        return 0;
    }
    bytes.erase(0, 4);
    const std::optional<std::size_t> fields = StandardFields(bytes);
    Fuzz::Require(fields.has_value(), "the bytes are not a standard record");
    Fuzz::Require(parts.fields.size() == *fields && parts.leader == bytes.substr(0, 24),
                  "the parts are not those of the bytes");
    // Without parts, the same bytes.
    std::string alone;
    Decode::AppendStandardRecord(record, alone);
    Fuzz::Require(alone == bytes, "the bytes differ with and without parts");
    return 0;
}
