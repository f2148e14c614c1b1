#include "isbn/NormalizeIsbn.h"

#include "isbn/IsbnForms.h"

#include <algorithm>

namespace Decode {

namespace {

bool IsAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// ASCII or full-width X, either case.
bool IsCheckLetter(char16_t c) {
    return c == u'X' || c == u'x' || c == u'\uFF38' || c == u'\uFF58';
}

std::u16string_view TrimSpaces(std::u16string_view text) {
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

}  // namespace

std::u16string NormalizeIsbn(std::u16string_view line) {
    const std::u16string_view trimmed = TrimSpaces(line);
    std::u16string kept;
    std::copy_if(trimmed.begin(), trimmed.end(), std::back_inserter(kept),
                 [](char16_t c) { return IsAsciiDigit(c) || IsCheckLetter(c); });
    if (kept.size() < 9) {
        return std::u16string(trimmed);
    }
    std::u16string stem = kept.starts_with(u"978") ? kept : u"978" + kept;
    stem.resize(std::min<std::size_t>(stem.size(), 12));
    if (stem.size() != 12 || !std::all_of(stem.begin(), stem.end(), IsAsciiDigit)) {
        return std::u16string(trimmed);
    }
    int sum = 0;
    for (std::size_t i = 0; i < stem.size(); ++i) {
        sum += (stem[i] - u'0') * (i % 2 == 0 ? 1 : 3);
    }
    stem.push_back(static_cast<char16_t>(u'0' + (10 - sum % 10) % 10));
    return stem;
}

}  // namespace Decode

namespace Isbn {

std::u16string ListKey(std::u16string_view line) {
    if (std::optional<std::u16string> key = Isbn::Key(line))
        return std::move(*key);
    return Decode::NormalizeIsbn(line);
}

std::optional<std::uint64_t> ListKeyNumber(std::u16string_view line) {
    // An EAN-13 of 978 is an ISBN when its check digit holds (Isbn::Key gives its digits); when it does
    // not, NormalizeIsbn keeps its 978 stem and recomputes the check digit: either way, the stem and
    // the check digit it gives.
    const std::u16string_view digits = Decode::TrimSpaces(line);
    if (digits.size() != 13 || !digits.starts_with(u"978") || !std::all_of(digits.begin(), digits.end(), Decode::IsAsciiDigit))
        return std::nullopt;
    std::uint64_t stem = 0;
    int sum = 0;
    for (std::size_t i = 0; i < 12; ++i) {
        const int digit = digits[i] - u'0';
        stem = stem * 10 + static_cast<std::uint64_t>(digit);
        sum += digit * (i % 2 == 0 ? 1 : 3);
    }
    return stem * 10 + static_cast<std::uint64_t>((10 - sum % 10) % 10);
}

}  // namespace Isbn
