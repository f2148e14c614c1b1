#include "search/RecordLimit.h"

#include "text/TextCodecs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace Search {

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The parts of a text that reads as a number: blanks, optional sign, digits with at most one decimal
// point (at least one digit), an optional exponent, blanks.
struct NumberText {
    bool negative = false;
    std::string mantissa;  // digits and the point, as typed
    std::string exponent;  // the exponent's sign and digits, without "e"
    bool exponentNegative = false;
};

bool ReadNumber(std::u16string_view text, NumberText& number) {
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : u'\0'; };
    while (IsBlank(at(i)))
        ++i;
    if (at(i) == u'+' || at(i) == u'-')
        number.negative = text[i++] == u'-';
    std::size_t digits = 0;
    bool point = false;
    for (; IsDigit(at(i)) || (at(i) == u'.' && !point); ++i) {
        point = point || at(i) == u'.';
        if (IsDigit(at(i)))
            ++digits;
        number.mantissa += static_cast<char>(text[i]);
    }
    if (digits == 0)
        return false;
    if (at(i) == u'e' || at(i) == u'E') {
        ++i;
        if (at(i) == u'+' || at(i) == u'-')
            number.exponentNegative = text[i++] == u'-';
        if (!IsDigit(at(i)))
            return false;
        for (; IsDigit(at(i)); ++i)
            number.exponent += static_cast<char>(text[i]);
    }
    while (IsBlank(at(i)))
        ++i;
    return i == text.size();
}

// The power of ten of the number's first non-zero digit (0 for 1 to 9.99…); only its sign matters here.
long long Magnitude(const NumberText& number) {
    long long magnitude = 0;
    const std::size_t point = std::min(number.mantissa.find('.'), number.mantissa.size());
    const std::size_t first = number.mantissa.find_first_of("123456789");
    if (first == std::string::npos)
        return std::numeric_limits<long long>::min();  // zero
    magnitude =
        first < point ? static_cast<long long>(point - first) - 1 : -static_cast<long long>(first - point);
    long long exponent = 0;
    for (const char c : number.exponent)
        exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000'000LL);
    return magnitude + (number.exponentNegative ? -exponent : exponent);
}

}  // namespace

std::u16string NormalizeRecordLimit(std::u16string_view text) {
    NumberText number;
    if (!ReadNumber(text, number))
        return kDefaultRecordLimit;
    std::string unsignedText = number.mantissa;
    if (!number.exponent.empty())
        unsignedText += (number.exponentNegative ? "e-" : "e") + number.exponent;
    double value = 0;
    const auto [end, error] =
        std::from_chars(unsignedText.data(), unsignedText.data() + unsignedText.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too large for a double, or so small that it is zero.
        if (Magnitude(number) > 0)
            return kDefaultRecordLimit;
        value = 0;
    } else if (error != std::errc() || end != unsignedText.data() + unsignedText.size()) {
        return kDefaultRecordLimit;
    }
    value = std::nearbyint(number.negative ? -value : value);  // halves to even
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()))
        return kDefaultRecordLimit;
    return Decode::DecimalText(static_cast<int>(value));
}

}  // namespace Search
