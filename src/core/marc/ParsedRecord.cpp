#include "marc/ParsedRecord.h"

#include "marc/RecordError.h"
#include "text/TextCodecs.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace Decode {

namespace {

// The first field terminator in the text, four units at a time: the leader and directory before it are
// a few hundred characters, read once for every record.
std::size_t FindFieldTerminator(std::u16string_view text) {
    constexpr std::uint64_t kOnes = 0x0001000100010001ULL;
    constexpr std::uint64_t kHigh = 0x8000800080008000ULL;
    constexpr std::uint64_t kTerminators = kOnes * kFieldTerminator;
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        const std::uint64_t x = word ^ kTerminators;  // a zero unit where a terminator stands
        if (((x - kOnes) & ~x & kHigh) != 0)
            break;
    }
    return text.find(kFieldTerminator, i);
}

// Where the subfield opening at delimiter `d` puts its code, `k` (after any field terminators), and
// that code: an ASCII character other than the delimiter, or 0x80 for none that counts.
unsigned CodeAfter(const std::string& form, std::size_t d, std::size_t& k) {
    k = d + 1;
    while (k < form.size() && form[k] == '\x1E')
        ++k;
    const auto byte = k < form.size() ? static_cast<unsigned char>(form[k]) : 0x80U;
    return byte < 0x80 && byte != 0x1F ? byte : 0x80U;
}

}  // namespace

ParsedRecord::ParsedRecord(std::u16string_view record, RecordEncoding counts)
    : record_(record), counts_(counts) {
    const std::size_t at = FindFieldTerminator(record);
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
    throw RecordError("the directory ends beyond character 99999");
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

std::span<const std::uint64_t> ParsedRecord::PackedTags() const {
    if (!tags_) {
        const std::size_t length = DirectoryLength();
        std::vector<std::uint64_t> tags(length / kEntryLength);
        const char16_t* directory = record_.data() + kLeaderLength;
        for (std::size_t i = 0; i < tags.size(); ++i)
            tags[i] = PackTag(std::u16string_view(directory + i * kEntryLength, 3));
        tags_ = std::move(tags);
    }
    return *tags_;
}

const std::string& ParsedRecord::Bytes() const {
    if (!bytes_) {
        try {
            bytes_ = counts_ == RecordEncoding::Utf8 ? TextToUtf8(record_) : TextToGbk(record_);
        } catch (const std::length_error&) {
            throw RecordError("the record is too long to count its bytes");
        }
    }
    return *bytes_;
}

std::u16string ParsedRecord::Decoded(std::string_view bytes) const {
    return counts_ == RecordEncoding::Utf8 ? BytesToText(bytes) : GbkToText(bytes);
}

std::span<const ParsedRecord::Opening> ParsedRecord::Openings(char16_t code) const {
    if (!openings_) {
        // Delimiters and field terminators are characters of their own in code page 936 and in UTF-8
        // (neither is part of a longer sequence), so they split the bytes where they split the text.
        const std::string& form = Bytes();
        // Counted first, then placed: one array for every code.
        std::array<std::uint32_t, 0x81> count{};
        std::size_t k = 0;
        for (std::size_t d = form.find('\x1F'); d != std::string::npos; d = form.find('\x1F', d + 1))
            ++count[CodeAfter(form, d, k)];
        std::uint32_t total = 0;
        for (std::size_t c = 0; c < 0x80; ++c) {
            openingsOf_[c] = total;
            total += count[c];
        }
        openingsOf_[0x80] = total;
        std::vector<Opening> all(total);
        std::array<std::uint32_t, 0x80> next{};
        std::copy(openingsOf_.begin(), openingsOf_.begin() + 0x80, next.begin());
        for (std::size_t d = form.find('\x1F'); d != std::string::npos; d = form.find('\x1F', d + 1)) {
            const unsigned byte = CodeAfter(form, d, k);
            if (byte < 0x80)
                all[next[byte]++] = {d, k};
        }
        openings_ = std::move(all);
    }
    return std::span<const Opening>(openings_->data() + openingsOf_[code],
                                    openingsOf_[code + 1] - openingsOf_[code]);
}

std::optional<std::u16string> ParsedRecord::SubfieldAt(std::size_t index, char16_t code) const {
    const std::size_t length = EntryNumber(index, 3, 4, "field length");
    const std::size_t start = EntryNumber(index, 7, 5, "starting position");
    const std::string& form = Bytes();
    const std::size_t from = std::min(*terminator_ + 1 + start, form.size());
    const std::size_t end = from + std::min(length, form.size() - from);
    if (code >= 0x80 || code == kFieldTerminator || code == kSubfieldDelimiter)
        return std::nullopt;
    // Where the value's code stands: after the first opening in the range that has this code, the
    // openings being those of the whole record (a code may stand beyond the range's end, after field
    // terminators); none when there is none or its code is beyond the range.
    std::size_t codeAt = std::string::npos;
    // Ranges are read directly until that has cost a few times the record's size (entries may share one
    // large field); then through every opening of the record, grouped by code.
    if (!openings_ && scanned_ + (end - from) <= 4 * form.size()) {
        scanned_ += end - from;
        for (std::size_t d = form.find('\x1F', from); d < end; d = form.find('\x1F', d + 1)) {
            std::size_t k = 0;
            if (CodeAfter(form, d, k) == code) {
                codeAt = k;
                break;
            }
        }
    } else {
        const std::span<const Opening> openings = Openings(code);
        const auto first =
            std::lower_bound(openings.begin(), openings.end(), from,
                             [](const Opening& o, std::size_t at) { return o.delimiter < at; });
        if (first != openings.end())
            codeAt = first->code;
    }
    // Later openings have later codes too: the first one decides.
    if (codeAt == std::string::npos || codeAt >= end)
        return std::nullopt;
    // The value runs to the next delimiter or the range's end.
    std::string_view value = std::string_view(form).substr(codeAt + 1, end - codeAt - 1);
    value = value.substr(0, value.find('\x1F'));
    if (value.find('\x1E') == std::string_view::npos)
        return Decoded(value);  // the usual case: the value lies within its field
    // Decoded piece by piece between field terminators, which the field text leaves out.
    std::u16string text;
    for (std::size_t at = 0; at <= value.size();) {
        const std::size_t stop = std::min(value.find('\x1E', at), value.size());
        text += Decoded(value.substr(at, stop - at));
        at = stop + 1;
    }
    return text;
}

std::string_view ParsedRecord::FieldBytes(std::size_t index) const {
    const std::size_t length = EntryNumber(index, 3, 4, "field length");
    const std::size_t start = EntryNumber(index, 7, 5, "starting position");
    const std::string& form = Bytes();
    const std::size_t from = std::min(*terminator_ + 1 + start, form.size());
    return std::string_view(form).substr(from, length);
}

std::optional<std::u16string_view> ParsedRecord::TextOf(std::size_t index) const {
    const std::string_view bytes = FieldBytes(index);
    const std::string& form = Bytes();
    if (!characterAt_) {
        // How many bytes each character took in the byte form: GBK writes ASCII and the euro sign (0x80)
        // as one byte, a character it cannot hold (a surrogate pair as one) as one "?", the rest as two;
        // UTF-8 as its code point says (a lone surrogate as the three bytes of U+FFFD).
        std::vector<std::uint32_t> at(form.size() + 1, kInsideCharacter);
        std::size_t b = 0;
        for (std::size_t c = 0; c < record_.size() && b < form.size();) {
            at[b] = static_cast<std::uint32_t>(c);
            const char16_t unit = record_[c];
            const bool pair = unit >= 0xD800 && unit < 0xDC00 && c + 1 < record_.size() &&
                              record_[c + 1] >= 0xDC00 && record_[c + 1] < 0xE000;
            std::size_t length = 1;
            if (counts_ == RecordEncoding::Utf8) {
                length = unit < 0x80 ? 1 : unit < 0x800 ? 2 : pair ? 4 : 3;
            } else if (unit >= 0x80) {
                const auto first = static_cast<unsigned char>(form[b]);
                length = first == 0x80 || (first == '?' && unit != u'?') ? 1 : 2;
            }
            b += length;
            c += pair ? 2 : 1;
            if (b <= form.size())
                at[b] = static_cast<std::uint32_t>(c);
        }
        characterAt_ = std::move(at);
    }
    const std::size_t from = static_cast<std::size_t>(bytes.data() - form.data());
    const std::uint32_t first = (*characterAt_)[from];
    const std::uint32_t last = (*characterAt_)[from + bytes.size()];
    if (first == kInsideCharacter || last == kInsideCharacter)
        return std::nullopt;
    return record_.substr(first, last - first);
}

const ParsedRecord::Field& ParsedRecord::FieldAt(std::size_t index) const {
    if (index >= fields_.size()) {
        fields_.resize(index + 1, nullptr);
    }
    if (!fields_[index]) {
        const std::size_t length = EntryNumber(index, 3, 4, "field length");
        const std::size_t start = EntryNumber(index, 7, 5, "starting position");
        const std::string& form = Bytes();
        // The data area begins right after the terminator that ends the directory. Its place is taken
        // as a character position and used as a byte position: leader and directory are ASCII.
        const std::size_t from = std::min(*terminator_ + 1 + start, form.size());
        const std::string_view bytes = std::string_view(form).substr(from, length);
        auto [place, added] = fieldsByRange_.try_emplace({from, bytes.size()});
        if (added) {
            place->second.hasBytes = !bytes.empty();
            place->second.text = Decoded(bytes);
            std::erase(place->second.text, kFieldTerminator);
        }
        fields_[index] = &place->second;
    }
    return *fields_[index];
}

}  // namespace Decode
