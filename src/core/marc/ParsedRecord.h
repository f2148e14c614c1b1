// One ISO 2709 record, read once: where its directory lies and its field texts, each worked out when
// first asked for and then kept, read from the record's own bytes (Iso2709::Record). Field lengths and
// starting positions count those bytes, in the encoding the record's numbers count in (GBK for the record
// service's records); the data area starts right after the first field terminator.
#pragma once

#include "iso2709/Limits.h"
#include "iso2709/Record.h"
#include "marc/RecordEncoding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Decode {

using Iso2709::kEntryLength;
using Iso2709::kFieldTerminator;
using Iso2709::kLastAddressableCharacter;  // a record of 3,000 fields ends its directory past 32,767
using Iso2709::kLeaderLength;
using Iso2709::kSubfieldDelimiter;

class ParsedRecord {
  public:
    // Reads `record`, which must outlive this object. Never throws.
    explicit ParsedRecord(const Iso2709::Record& record);
    // Reads a record string whose numbers count bytes in `counts` (held as those bytes meanwhile); the
    // text must outlive this object, whose tags are views of it. Never throws: a record the memory
    // cannot hold has no readable directory.
    ParsedRecord(std::u16string_view record, RecordEncoding counts);
    ParsedRecord(const ParsedRecord&) = delete;
    ParsedRecord& operator=(const ParsedRecord&) = delete;

    const Iso2709::Record& Source() const { return *record_; }
    bool Empty() const { return record_->Empty(); }
    // The record's text up to its first field terminator (the leader and the directory), or the whole
    // record's text when it has none.
    std::u16string_view Head() const { return head_; }

    // Directory length in characters. Throws RecordError when the record has no field terminator at or
    // after character 25, or when it lies beyond character 99999 (the base address is five digits).
    std::size_t DirectoryLength() const {
        if (!directoryLength_) {
            ThrowUnreadableDirectory();
        }
        return *directoryLength_;
    }

    // Entry `index` of the directory: its three-character tag (possibly cut short by the directory's end).
    std::u16string_view EntryTag(std::size_t index) const {
        const std::size_t length = DirectoryLength();
        const std::size_t from = index * kEntryLength;
        if (from >= length) {
            return {};
        }
        return head_.substr(kLeaderLength + from, length - from < 3 ? length - from : 3);
    }

    // Whether entry `index` has the three-character tag `tag`; false for an entry whose tag is not
    // wholly inside the directory. Throws RecordError as DirectoryLength does.
    bool EntryHasTag(std::size_t index, std::u16string_view tag) const {
        const std::size_t length = DirectoryLength();
        if (tag.size() != 3 || index >= length / kEntryLength + 1 || index * kEntryLength + 3 > length)
            return false;
        const char16_t* entry = head_.data() + kLeaderLength + index * kEntryLength;
        return entry[0] == tag[0] && entry[1] == tag[1] && entry[2] == tag[2];
    }

    // The tag of every whole directory entry (DirectoryLength() / 12 of them) packed by PackTag, for a
    // quick search of the directory; kNoTag for an entry whose tag is not wholly inside the directory.
    // Throws RecordError as DirectoryLength does.
    static constexpr std::uint64_t kNoTag = ~std::uint64_t{0};
    static constexpr std::uint64_t PackTag(std::u16string_view tag) {
        return tag.size() != 3 ? kNoTag
                               : (std::uint64_t{tag[0]} << 32) | (std::uint64_t{tag[1]} << 16) | tag[2];
    }
    std::span<const std::uint64_t> PackedTags() const;

    struct Field {
        bool hasBytes = false;  // whether the entry's byte range holds anything at all
        std::u16string text;    // those bytes decoded, every field terminator removed
    };

    // The field of entry `index`. A range past the end of the record yields what exists. Throws
    // RecordError when the entry's length or starting position is not a number or is cut off by the
    // directory's end.
    const Field& FieldAt(std::size_t index) const;

    // The bytes of the record's byte form in entry `index`'s range, as FieldAt reads them, terminators
    // included. Throws as FieldAt does.
    std::string_view FieldBytes(std::size_t index) const;
    // Whether entry `index`'s range runs past the end of the record (the record service sends records
    // without their final terminators). Throws as FieldAt does.
    bool FieldCutOff(std::size_t index) const {
        return FieldBytes(index).size() < EntryNumber(index, 3, 4, "field length");
    }
    // The encoding the record's numbers count in, and so that of FieldBytes.
    RecordEncoding Counts() const { return counts_; }

    // The record's own text in entry `index`'s range, terminators included, when the range starts and
    // ends between characters: where the byte form holds "?" for a character GBK cannot hold, this holds
    // the character. None when the range cuts through a character. Throws as FieldAt does.
    std::optional<std::u16string> TextOf(std::size_t index) const;

    // The value of the first subfield coded `code` in the field of entry `index`, as
    // FieldAt(index).text would give it (the text after the code up to the next delimiter), or none.
    // `code` is an ASCII character other than the two terminators. It decodes only the value, so that
    // asking every entry costs about the record's size, however many entries share one large field.
    // Throws as FieldAt does.
    std::optional<std::u16string> SubfieldAt(std::size_t index, char16_t code) const;

  private:
    [[noreturn]] void ThrowUnreadableDirectory() const;
    std::size_t EntryNumber(std::size_t index, std::size_t offset, std::size_t width, const char* what) const;
    // The record's bytes in the encoding its numbers count in, and bytes of that form as text.
    std::string_view Bytes() const { return record_->Bytes(); }
    std::u16string Decoded(std::string_view bytes) const;
    void ReadHead(std::optional<std::u16string_view> text);
    // Whether a character of the byte form begins at `offset` (or it is the end).
    bool BeginsCharacter(std::size_t offset) const;

    std::optional<Iso2709::Record> owned_;  // a record given as text, held here
    const Iso2709::Record* record_;
    RecordEncoding counts_;
    std::u16string ownHead_;   // the head's text, when the record was not given as text
    std::u16string_view head_;  // in the text given, or ownHead_
    std::optional<std::size_t> terminator_;       // index of the first field terminator, if any
    std::optional<std::size_t> directoryLength_;  // none when the directory cannot be read
    bool tooLong_ = false;                        // a record given as text that no memory could hold
    // Where a subfield opens: its delimiter and its code (after any field terminators in between).
    struct Opening {
        std::size_t delimiter;
        std::size_t code;
    };
    // The subfield openings of the byte form with this code, in byte order.
    std::span<const Opening> Openings(char16_t code) const;

    // For a GBK form, whether a character begins at each offset (and the end).
    mutable std::optional<std::vector<bool>> gbkStarts_;
    mutable std::optional<std::vector<std::uint64_t>> tags_;
    // The fields by entry; entries whose byte ranges are the same share one decoded field.
    mutable std::vector<const Field*> fields_;
    mutable std::map<std::pair<std::size_t, std::size_t>, Field> fieldsByRange_;
    // Every opening, grouped by code (ASCII) and in byte order within a code: those of code c are
    // openings_[openingsOf_[c]] up to openings_[openingsOf_[c + 1]].
    mutable std::optional<std::vector<Opening>> openings_;
    mutable std::array<std::uint32_t, 0x81> openingsOf_;  // set with openings_
    mutable std::size_t scanned_ = 0;                     // bytes SubfieldAt read without openings_
};

}  // namespace Decode
