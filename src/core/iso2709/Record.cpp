#include "iso2709/Record.h"

#include "text/TextCodecs.h"

#include <algorithm>

namespace Iso2709 {

namespace {

bool IsLead(char16_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}
bool IsTrail(char16_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

// How many units the character at `at` takes: two for a surrogate pair, else one.
std::size_t UnitsAt(std::u16string_view text, std::size_t at) {
    return IsLead(text[at]) && at + 1 < text.size() && IsTrail(text[at + 1]) ? 2 : 1;
}

// Steps by whole characters, so the second half of a pair is never looked at alone; a surrogate
// that takes one unit has no partner.
bool HasLoneSurrogate(std::u16string_view text) {
    for (std::size_t at = 0; at < text.size(); at += UnitsAt(text, at)) {
        if ((IsLead(text[at]) || IsTrail(text[at])) && UnitsAt(text, at) == 1)
            return true;
    }
    return false;
}

}  // namespace

Record Record::OfText(std::u16string_view text, RecordEncoding counts) {
    Record record = HeldAs(text, counts);
    record.TellLayout();
    return record;
}

Record Record::HeldAs(std::u16string_view text, RecordEncoding counts) {
    Record record(counts);
    // UTF-8 written from text is well-formed (a lone surrogate as U+FFFD): its characters are whole.
    if (counts == RecordEncoding::Utf8) {
        if (!HasLoneSurrogate(text)) {
            record.bytes_ = Decode::TextToUtf8(text);
            return record;
        }
        // A lone surrogate is written as U+FFFD, whose three bytes stand in for it.
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t units = UnitsAt(text, at);
            const std::u16string_view character = text.substr(at, units);
            if (units == 1 && (IsLead(text[at]) || IsTrail(text[at])))
                record.standIns_.push_back({static_cast<std::uint32_t>(record.bytes_.size()), 3, std::u16string(character)});
            Decode::AppendUtf8(record.bytes_, character);
            at += units;
        }
        return record;
    }
    // The whole text is tried in one go first; a failed try may leave bytes behind, which are
    // cleared before the slower pass.
    if (Decode::AppendGbk(record.bytes_, text)) {
        record.wholeCharacters_ = Decode::WholeCharacters(record.bytes_);
        return record;
    }
    // Character by character: each one GBK cannot hold as itself is kept beside the bytes written for it.
    record.bytes_.clear();
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t units = UnitsAt(text, at);
        const std::u16string_view character = text.substr(at, units);
        const std::size_t before = record.bytes_.size();
        if (units == 1 && character[0] < 0x80) {
            record.bytes_ += static_cast<char>(character[0]);
        } else if (!Decode::AppendGbk(record.bytes_, character)) {
            // The length is what the failed append actually added, measured from `before`, so that
            // decoding skips exactly those bytes.
            record.standIns_.push_back({static_cast<std::uint32_t>(before),
                                        static_cast<std::uint32_t>(record.bytes_.size() - before),
                                        std::u16string(character)});
        }
        at += units;
    }
    record.wholeCharacters_ = Decode::WholeCharacters(record.bytes_);
    return record;
}

namespace {

bool WholeCharactersOf(std::string_view bytes, RecordEncoding counts) {
    return counts == RecordEncoding::Gbk ? Decode::WholeCharacters(bytes) : !Decode::FirstNonUtf8Byte(bytes);
}

}  // namespace

// The flag is worked out from the member `bytes_`, since the parameter of nearly the same name has
// been moved from by then.
Record::Record(std::string bytes, RecordEncoding counts)
    : bytes_(std::move(bytes)), counts_(counts), wholeCharacters_(WholeCharactersOf(bytes_, counts)) {
    TellLayout();
}

// When the bytes do not lie as their numbers say, the base, entries and terminator flag are left
// untouched, so they mean something only while `laid_` is true.
void Record::TellLayout() {
    const std::optional<Laid> laid = LaidOut(bytes_);
    laid_ = laid.has_value();
    if (laid) {
        base_ = static_cast<std::uint32_t>(laid->base);
        entries_ = static_cast<std::uint32_t>(laid->entries);
        terminated_ = laid->terminated;
    }
}

void Record::AppendDecoded(std::u16string& out, std::string_view bytes) const {
    if (counts_ == RecordEncoding::Utf8)
        out += Decode::BytesToText(bytes);
    else
        out += Decode::GbkToText(bytes);
}

std::u16string Record::Text() const {
    std::u16string text;
    AppendText(text);
    return text;
}

void Record::AppendText(std::u16string& out) const {
    if (standIns_.empty()) {
        AppendDecoded(out, bytes_);
        return;
    }
    out += TextOf(0, bytes_.size());
}

std::u16string Record::TextOf(std::size_t from, std::size_t size) const {
    from = std::min(from, bytes_.size());
    // The size is cut to what remains before it is added, so a very large size cannot overflow the
    // sum.
    const std::size_t end = from + std::min(size, bytes_.size() - from);
    std::u16string text;
    std::size_t at = from;
    const auto first = std::lower_bound(standIns_.begin(), standIns_.end(), from,
                                        [](const StandIn& standIn, std::size_t offset) { return standIn.at < offset; });
    for (auto standIn = first; standIn != standIns_.end() && standIn->at + standIn->length <= end; ++standIn) {
        AppendDecoded(text, std::string_view(bytes_).substr(at, standIn->at - at));
        text += standIn->text;
        at = standIn->at + standIn->length;
    }
    AppendDecoded(text, std::string_view(bytes_).substr(at, end - at));
    return text;
}

std::size_t Record::Capacity() const {
    std::size_t bytes = bytes_.capacity() + standIns_.capacity() * sizeof(StandIn);
    for (const StandIn& standIn : standIns_)
        bytes += standIn.text.capacity() * sizeof(char16_t);
    return bytes;
}

bool Record::operator==(const Record& other) const {
    return counts_ == other.counts_ && bytes_ == other.bytes_ && standIns_ == other.standIns_;
}

}  // namespace Iso2709
