// An SRU target's record on any bytes: a record comes out only when it is whole, and then as a standard
// ISO 2709 record by its own numbers (length, base address, each field within the record); a refusal
// comes with no record.
#include "FuzzInput.h"
#include "catalogue/SruRecord.h"

#include <string>

namespace {

bool Digits(const std::string& bytes, std::size_t at, std::size_t width, std::size_t& value) {
    value = 0;
    for (std::size_t k = at; k < at + width; ++k) {
        if (k >= bytes.size() || bytes[k] < '0' || bytes[k] > '9')
            return false;
        value = value * 10 + static_cast<std::size_t>(bytes[k] - '0');
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string refusal;
    const std::string record = Catalogue::SruRecordToIso2709(Fuzz::Bytes(data, size), refusal);
    if (!refusal.empty()) {
        Fuzz::Require(record.empty(), "a refused record came out all the same");
        return 0;
    }
    if (record.empty())
        return 0;
    std::size_t length = 0;
    std::size_t base = 0;
    Fuzz::Require(Digits(record, 0, 5, length) && length == record.size(), "the record length is not its size");
    Fuzz::Require(Digits(record, 12, 5, base) && base <= record.size(), "the base address is outside the record");
    for (std::size_t entry = 24; entry + 12 < base; entry += 12) {
        std::size_t fieldLength = 0;
        std::size_t start = 0;
        Fuzz::Require(Digits(record, entry + 3, 4, fieldLength) && Digits(record, entry + 7, 5, start) &&
                          base + start + fieldLength <= record.size(),
                      "a field lies outside the record");
    }
    return 0;
}
