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

// Where the subfield opening at delimiter `d` puts its code, `k` (after any field terminators), and
// that code: an ASCII character other than the delimiter, or 0x80 for none that counts.
unsigned CodeAfter(std::string_view form, std::size_t d, std::size_t& k) {
    k = d + 1;
    while (k < form.size() && form[k] == '\x1E')
        ++k;
    const auto byte = k < form.size() ? static_cast<unsigned char>(form[k]) : 0x80U;
    return byte < 0x80 && byte != 0x1F ? byte : 0x80U;
}

}  // namespace

ParsedRecord::ParsedRecord(const Iso2709::Record& record) : record_(&record), counts_(record.Counts()) {
    ReadHead(std::nullopt);
}

ParsedRecord::ParsedRecord(std::u16string_view record, RecordEncoding counts) : counts_(counts) {
    try {
        owned_ = Iso2709::Record::OfText(record, counts);
    } catch (const std::exception&) {
        owned_ = Iso2709::Record(counts);
        tooLong_ = true;  // no directory to read
    }
    record_ = &*owned_;
    ReadHead(record);
}

void ParsedRecord::ReadHead(std::optional<std::u16string_view> text) {
    // The leader and directory are ASCII in every record that can be read; their text is read as
    // characters, so that places in them are character places however the record is damaged.
    const std::string_view bytes = Bytes();
    const std::size_t at = bytes.find('\x1E');
    const std::string_view head = bytes.substr(0, at);
    if (text) {
        head_ = text->substr(0, text->find(kFieldTerminator));
    } else {
        if (std::all_of(head.begin(), head.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            ownHead_.assign(head.begin(), head.end());
        else
            ownHead_ = record_->TextOf(0, head.size());
        head_ = ownHead_;
    }
    if (at == std::string_view::npos || tooLong_)
        return;
    terminator_ = head_.size();
    if (*terminator_ >= kLeaderLength && *terminator_ + 1 <= kLastAddressableCharacter)
        directoryLength_ = *terminator_ - kLeaderLength;
}

void ParsedRecord::ThrowUnreadableDirectory() const {
    if (tooLong_)
        throw RecordError("the record is too long to count its bytes");
    if (!terminator_ || *terminator_ < kLeaderLength) {
        throw RecordError("no field terminator after the 24-character leader");
    }
    throw RecordError("the directory ends beyond character 99999");
}

std::size_t ParsedRecord::EntryNumber(std::size_t index, std::size_t offset, std::size_t width,
                                      const char* what) const {
    const std::size_t from = index * kEntryLength + offset;
    // The entry's number is written only into a refusal: this is read for every field.
    const auto entry = [index] { return std::to_string(index + 1); };
    if (from + width > DirectoryLength()) {
        throw RecordError("directory entry " + entry() + " is cut off: no " + what);
    }
    std::size_t value = 0;
    for (const char16_t c : head_.substr(kLeaderLength + from, width)) {
        if (c < u'0' || c > u'9') {
            throw RecordError("directory entry " + entry() + " has a " + what + " that is not a number");
        }
        value = value * 10 + static_cast<std::size_t>(c - u'0');
    }
    return value;
}

std::span<const std::uint64_t> ParsedRecord::PackedTags() const {
    if (!tags_) {
        const std::size_t length = DirectoryLength();
        std::vector<std::uint64_t> tags(length / kEntryLength);
        const char16_t* directory = head_.data() + kLeaderLength;
        for (std::size_t i = 0; i < tags.size(); ++i)
            tags[i] = PackTag(std::u16string_view(directory + i * kEntryLength, 3));
        tags_ = std::move(tags);
    }
    return *tags_;
}

std::u16string ParsedRecord::Decoded(std::string_view bytes) const {
    return counts_ == RecordEncoding::Utf8 ? BytesToText(bytes) : GbkToText(bytes);
}

std::span<const ParsedRecord::Opening> ParsedRecord::Openings(char16_t code) const {
    if (!openings_) {
        // Delimiters and field terminators are characters of their own in code page 936 and in UTF-8
        // (neither is part of a longer sequence), so they split the bytes where they split the text.
        const std::string_view form = Bytes();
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
    const std::string_view form = Bytes();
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
    std::string_view value = form.substr(codeAt + 1, end - codeAt - 1);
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
    const std::string_view form = Bytes();
    const std::size_t from = std::min(*terminator_ + 1 + start, form.size());
    return form.substr(from, length);
}

bool ParsedRecord::BeginsCharacter(std::size_t offset) const {
    const std::string_view form = Bytes();
    if (offset >= form.size())
        return true;
    if (counts_ == RecordEncoding::Utf8)
        return (static_cast<unsigned char>(form[offset]) & 0xC0) != 0x80;
    if (!gbkStarts_) {
        // Code page 936 writes ASCII, the euro sign (0x80) and 0xFF as one byte, the rest as a lead
        // byte (0x81 to 0xFE) and the byte after it.
        std::vector<bool> starts(form.size() + 1, false);
        for (std::size_t b = 0; b < form.size();) {
            starts[b] = true;
            const auto first = static_cast<unsigned char>(form[b]);
            b += first >= 0x81 && first <= 0xFE && b + 1 < form.size() ? std::size_t{2} : std::size_t{1};
        }
        starts[form.size()] = true;
        gbkStarts_ = std::move(starts);
    }
    return (*gbkStarts_)[offset];
}

std::optional<std::u16string> ParsedRecord::TextOf(std::size_t index) const {
    const std::string_view bytes = FieldBytes(index);
    const std::size_t from = static_cast<std::size_t>(bytes.data() - Bytes().data());
    if (!BeginsCharacter(from) || !BeginsCharacter(from + bytes.size()))
        return std::nullopt;
    return record_->TextOf(from, bytes.size());
}

const ParsedRecord::Field& ParsedRecord::FieldAt(std::size_t index) const {
    if (index >= fields_.size()) {
        fields_.resize(index + 1, nullptr);
    }
    if (!fields_[index]) {
        const std::size_t length = EntryNumber(index, 3, 4, "field length");
        const std::size_t start = EntryNumber(index, 7, 5, "starting position");
        const std::string_view form = Bytes();
        // The data area begins right after the terminator that ends the directory. Its place is taken
        // as a character position and used as a byte position: leader and directory are ASCII.
        const std::size_t from = std::min(*terminator_ + 1 + start, form.size());
        const std::string_view bytes = form.substr(from, length);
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
