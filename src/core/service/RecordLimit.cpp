#include "service/RecordLimit.h"

#include <cmath>
#include <limits>
#include <regex>
#include <string>

namespace Service {

std::u16string NormalizeRecordLimit(std::u16string_view text) {
    std::string ascii;
    for (const char16_t c : text) {
        if (c > 0x7F)
            return kDefaultRecordLimit;
        ascii += static_cast<char>(c);
    }
    static const std::regex number(R"(\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*)");
    if (!std::regex_match(ascii, number))
        return kDefaultRecordLimit;
    const double value = std::nearbyint(std::stod(ascii));  // halves to even
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())) {
        return kDefaultRecordLimit;
    }
    const std::string digits = std::to_string(static_cast<int>(value));
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace Service
