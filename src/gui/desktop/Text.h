// Program text (UTF-16) as Qt text and back.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace Desktop {

inline QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string FromQString(const QString& text) {
    return text.toStdU16String();
}

}  // namespace Desktop
