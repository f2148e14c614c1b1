#include "marc/RecordText.h"

#include "marc/RecordError.h"
#include "text/TextCodecs.h"

#include <algorithm>

namespace Decode {

namespace {

// The number of directory entries: the length divided by 12, rounded to the nearest whole number with
// halves going to the even one. A rounded-up count reads a last, partial entry, which fails.
std::size_t EntryCount(std::size_t directoryLength) {
    const std::size_t whole = directoryLength / kEntryLength;
    const std::size_t rest = directoryLength % kEntryLength;
    const bool up = rest * 2 > kEntryLength || (rest * 2 == kEntryLength && whole % 2 == 1);
    return whole + (up ? 1 : 0);
}

int TagNumber(std::u16string_view tag, std::size_t index) {
    if (!std::all_of(tag.begin(), tag.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
        throw RecordError("directory entry " + std::to_string(index + 1) + " has a tag that is not a number");
    }
    return (tag[0] - u'0') * 100 + (tag[1] - u'0') * 10 + (tag[2] - u'0');
}

}  // namespace

std::u16string MarcToDisplayText(const ParsedRecord& record) {
    if (record.Empty()) {
        return {};
    }
    const std::size_t directoryLength = record.DirectoryLength();
    const std::u16string_view text = record.Head();
    const std::size_t entries = EntryCount(directoryLength);

    std::u16string out = u"HEA    ";
    out.append(text.substr(5, kLeaderLength - 5));
    out.append(u"\r\n");
    bool firstLine = true;
    for (std::size_t i = 0; i < entries; ++i) {
        if ((i + 1) * kEntryLength > directoryLength) {
            throw RecordError("directory entry " + std::to_string(i + 1) +
                              " is cut off by the directory's end");
        }
        const std::u16string_view tag = record.EntryTag(i);
        const int tagNumber = TagNumber(tag, i);
        const ParsedRecord::Field& data = record.FieldAt(i);
        if (!data.hasBytes) {
            continue;
        }
        const std::u16string& field = data.text;

        std::u16string_view indicators = u"  ";
        std::u16string_view body = field;
        if (tagNumber >= 10) {
            if (field.size() < 2) {
                throw RecordError("field " + TextToUtf8(tag) + " is shorter than its indicators");
            }
            indicators = body.substr(0, 2);
            body.remove_prefix(2);
        }
        if (!firstLine) {
            out.append(u"\r\n");
        }
        firstLine = false;
        out.append(tag).append(u" ").append(indicators).append(u" ");
        const std::size_t bodyAt = out.size();
        out.append(body);
        std::replace(out.begin() + static_cast<std::ptrdiff_t>(bodyAt), out.end(), kSubfieldDelimiter,
                     kSubfieldMark);
    }
    return out;
}

std::u16string MarcToDisplayText(std::u16string_view record, RecordEncoding counts) {
    return MarcToDisplayText(ParsedRecord(record, counts));
}

}  // namespace Decode
