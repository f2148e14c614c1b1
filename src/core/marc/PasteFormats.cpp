#include "marc/PasteFormats.h"

#include "marc/ParsedRecord.h"
#include "marc/RecordText.h"
#include "text/TextCodecs.h"

#include <algorithm>
#include <vector>

namespace Decode {

namespace {

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The number that a line's leading digits spell, at most the three of a tag (so "1a3" reads as 1).
int LeadingTagNumber(std::u16string_view line) {
    int value = 0;
    for (std::size_t i = 0; i < line.size() && i < 3 && IsDigit(line[i]); ++i) {
        value = value * 10 + (line[i] - u'0');
    }
    return value;
}

// The pieces of a text split at every LF; every piece but the last keeps its CR.
std::vector<std::u16string_view> SplitAtLineFeeds(std::u16string_view text) {
    std::vector<std::u16string_view> pieces;
    std::size_t from = 0;
    for (std::size_t at = text.find(u'\n'); at != std::u16string_view::npos; at = text.find(u'\n', from)) {
        pieces.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    pieces.push_back(text.substr(from));
    return pieces;
}

// Every display mark back to a subfield delimiter and every CR to a field terminator; the non-sorting
// marks out (a library system's paste box takes them for stray characters).
void ToPasteControls(std::u16string& text) {
    std::replace(text.begin(), text.end(), kSubfieldMark, kSubfieldDelimiter);
    std::replace(text.begin(), text.end(), u'\r', kFieldTerminator);
    std::erase_if(text, IsNonSorting);
}

std::u16string_view From(std::u16string_view line, std::size_t at,
                         std::size_t count = std::u16string_view::npos) {
    return at < line.size() ? line.substr(at, count) : std::u16string_view{};
}

}  // namespace

std::u16string MarcToDanchenPaste(std::u16string_view displayText) {
    std::u16string out;
    for (const std::u16string_view line : SplitAtLineFeeds(displayText)) {
        if (line.empty() || !IsDigit(line.front()) || LeadingTagNumber(line) <= 9) {
            continue;
        }
        std::u16string field(From(line, 0, 3));
        field.append(From(line, 4, 2)).append(From(line, 7));
        ToPasteControls(field);
        out += field;
    }
    return out;
}

std::u16string MarcToJinpanPaste(std::u16string_view record, RecordEncoding counts) {
    std::u16string out(From(record, 5, 4));
    out.append(u"    ").push_back(kFieldTerminator);
    const std::u16string display = MarcToDisplayText(record, counts);
    std::u16string body;
    for (const std::u16string_view line : SplitAtLineFeeds(display)) {
        if (line.empty() || !IsDigit(line.front())) {
            continue;
        }
        std::u16string field(line);
        std::replace(field.begin(), field.end(), u'\r', kFieldTerminator);
        if (line.starts_with(u"001") || LeadingTagNumber(line) == 5) {
            std::erase(field, u' ');
        }
        body += field;
    }
    body.push_back(kFieldTerminator);
    std::replace(body.begin(), body.end(), kSubfieldMark, kSubfieldDelimiter);
    std::erase_if(body, IsNonSorting);
    return out + body;
}

}  // namespace Decode
