#include "marc/ParsedRecord.h"

#include "marc/RecordError.h"
#include "text/TextCodecs.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace Decode {

namespace {

// Record positions are held as 16-bit signed numbers: a directory may end no later than this character.
constexpr std::size_t kLastAddressableCharacter = 32767;

}  // namespace

ParsedRecord::ParsedRecord(std::u16string_view record) : record_(record) {
    const std::size_t at = record.find(kFieldTerminator);
    if (at == std::u16string_view::npos) {
        return;
    }
    terminator_ = at;
    if (at >= kLeaderLength && at + 1 <= kLastAddressableCharacter) {
        directoryLength_ = at - kLeaderLength;
    }
}

void ParsedRecord::ThrowUnreadableDirectory() const {
    if (!terminator_ || *terminator_ < kLeaderLength) {
        throw RecordError("no field terminator after the 24-character leader");
    }
    throw RecordError("the directory ends beyond character 32767");
}

std::size_t ParsedRecord::EntryNumber(std::size_t index, std::size_t offset, std::size_t width,
                                      const char* what) const {
    const std::size_t from = index * kEntryLength + offset;
    const std::string entry = std::to_string(index + 1);
    if (from + width > DirectoryLength()) {
        throw RecordError("directory entry " + entry + " is cut off: no " + what);
    }
    std::size_t value = 0;
    for (const char16_t c : record_.substr(kLeaderLength + from, width)) {
        if (c < u'0' || c > u'9') {
            throw RecordError("directory entry " + entry + " has a " + what + " that is not a number");
        }
        value = value * 10 + static_cast<std::size_t>(c - u'0');
    }
    return value;
}

const std::string& ParsedRecord::Gbk() const {
    if (!gbk_) {
        try {
            gbk_ = TextToGbk(record_);
        } catch (const std::length_error&) {
            throw RecordError("the record is too long to count its bytes");
        }
    }
    return *gbk_;
}

const ParsedRecord::Field& ParsedRecord::FieldAt(std::size_t index) const {
    if (index >= fields_.size()) {
        fields_.resize(index + 1);
    }
    if (!fields_[index]) {
        const std::size_t length = EntryNumber(index, 3, 4, "field length");
        const std::size_t start = EntryNumber(index, 7, 5, "starting position");
        const std::string& gbk = Gbk();
        // The data area begins right after the terminator that ends the directory. Its place is taken
        // as a character position and used as a byte position: leader and directory are ASCII.
        const std::size_t from = std::min(*terminator_ + 1 + start, gbk.size());
        const std::string_view bytes = std::string_view(gbk).substr(from, length);
        Field field{!bytes.empty(), GbkToText(bytes)};
        std::erase(field.text, kFieldTerminator);
        fields_[index] = std::move(field);
    }
    return *fields_[index];
}

}  // namespace Decode
