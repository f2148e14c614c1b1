/*
 * Builds a directory entry by entry: each start is the sum of the lengths added before it, so
 * fields must be added in the order their data is written. The leader's numbers are written after
 * the last Add, since the record length depends on that sum.
 */
#include "iso2709/Directory.h"

#include <algorithm>

namespace Iso2709 {

void WriteDigits(char* to, std::size_t value, int width) {
    for (int place = width - 1; place >= 0; --place) {
        to[place] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// Digits are collected lowest first and then copied out backwards: 57 at width 4 gives "7", "5",
// two zeros go out, then "57", making "0057". The do-while lets zero yield one digit.
void AppendDigits(std::string& out, std::size_t value, int width) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int k = n; k < width; ++k)
        out += '0';
    while (n > 0)
        out += digits[--n];
}

bool Directory::Add(std::string_view tag, std::size_t length) {
    const std::size_t start = data_;
    // Both numbers must fit their places here, because WriteDigits would silently drop higher
    // digits.
    if (length <= kLongestField && start <= kLongestRecord) {
        // The common entry, its numbers within their places: written in one piece.
        char entry[kEntryLength] = {' ', ' ', ' '};
        std::copy_n(tag.data(), std::min<std::size_t>(tag.size(), 3), entry);
        WriteDigits(entry + 3, length, 4);
        WriteDigits(entry + 7, start, 5);
        entries_.append(entry, sizeof entry);
    } else {
        entries_.append(tag.substr(0, 3));
        entries_.append(3 - std::min<std::size_t>(tag.size(), 3), ' ');
        AppendDigits(entries_, length, 4);
        AppendDigits(entries_, start, 5);
    }
    data_ += length;
    // Tested after the sum has grown, so the record length counts this field too.
    return length <= kLongestField && RecordLength() <= kLongestRecord;
}

bool Directory::Add(std::u16string_view tag, std::size_t length) {
    char ascii[3] = {' ', ' ', ' '};
    for (std::size_t k = 0; k < 3 && k < tag.size(); ++k)
        ascii[k] = static_cast<char>(tag[k]);
    return Add(std::string_view(ascii, 3), length);
}

void Directory::WriteNumbers(char* leader) const {
    WriteDigits(leader, RecordLength(), 5);
    WriteDigits(leader + 12, Base(), 5);
}

std::u16string Directory::NumberText(std::size_t value, int width) {
    std::string digits;
    AppendDigits(digits, value, width);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace Iso2709
