// One ISO 2709 record as a value: its bytes in the encoding its numbers count in (GBK for the record
// service and GBK catalogues, UTF-8 for the rest), with that encoding. Readers look at the bytes
// themselves (ParsedRecord finds the leader, the directory, the fields and their subfields by byte
// offsets); text is made only of what is asked for.
//
// A record given as text that its encoding cannot hold whole (a Korean title in a GBK-counted record, a
// lone surrogate) is held as the bytes that encoding writes for it ("?" where GBK has no character), the
// characters those bytes stand in for kept beside them, so that its text comes back unit for unit and its
// numbers still count the bytes as they were counted.
#pragma once

#include "iso2709/Encoding.h"
#include "iso2709/Layout.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Iso2709 {

using RecordEncoding = Encoding;

class Record {
  public:
    // The empty record (no bytes), counted in `counts`.
    explicit Record(RecordEncoding counts) : counts_(counts) {}
    // A record's bytes in the encoding its numbers count in.
    Record(std::string bytes, RecordEncoding counts);
    // A record string whose numbers count in `counts`, held as that encoding's bytes. Throws
    // std::bad_alloc when the memory cannot hold it.
    static Record OfText(std::u16string_view text, RecordEncoding counts);

    std::string_view Bytes() const { return bytes_; }
    RecordEncoding Counts() const { return counts_; }
    bool Empty() const { return bytes_.empty(); }
    // Whether the bytes read back as the record's text: nothing is kept beside them.
    bool Whole() const { return standIns_.empty(); }
    // Whether the record is counted in GBK and its bytes are whole GBK characters that read back as it:
    // a GBK form writes them as they are.
    bool WholeGbk() const { return counts_ == RecordEncoding::Gbk && wholeCharacters_ && Whole(); }
    // Whether the bytes are whole characters of the encoding the record counts in: code page 936's
    // (Decode::WholeCharacters), or well-formed UTF-8. Told once, when the bytes are given.
    bool WholeCharacters() const { return wholeCharacters_; }
    // How the bytes lie when they lie as their numbers say (Iso2709::LaidOut), none otherwise. Told
    // once, when the bytes are given: every form reads it.
    std::optional<Laid> Layout() const {
        if (!laid_)
            return std::nullopt;
        return Laid{base_, entries_, terminated_};
    }

    // The record string, every unit as it was given.
    std::u16string Text() const;
    void AppendText(std::u16string& out) const;
    // The text of the bytes from `from` (`size` of them, or to the end), each character kept beside the
    // bytes in its place where its bytes lie wholly in the range.
    std::u16string TextOf(std::size_t from, std::size_t size) const;

    // The bytes the record takes in memory.
    std::size_t Capacity() const;

    bool operator==(const Record& other) const;

  private:
    // Bytes that stand in for text the encoding cannot hold: `length` bytes from `at` are `text`.
    struct StandIn {
        std::uint32_t at;
        std::uint32_t length;
        std::u16string text;
        bool operator==(const StandIn&) const = default;
    };
    void AppendDecoded(std::u16string& out, std::string_view bytes) const;
    // The record OfText makes, before TellLayout.
    static Record HeldAs(std::u16string_view text, RecordEncoding counts);
    // Tells how the bytes lie, once they are all given.
    void TellLayout();

    std::string bytes_;
    RecordEncoding counts_;
    std::vector<StandIn> standIns_;  // in byte order
    bool wholeCharacters_ = true;
    bool laid_ = false;
    bool terminated_ = false;
    std::uint32_t base_ = 0;
    std::uint32_t entries_ = 0;
};

}  // namespace Iso2709
