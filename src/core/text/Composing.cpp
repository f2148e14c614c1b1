// Text composed as GBK holds it: a letter and its combining marks as one character, through ICU's NFC.
#include "text/Composing.h"

#include "text/TextCodecs.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace Decode {

bool CombiningMark(char16_t c) {
    if (c < 0x300 || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF))
        return false;
    return u_getCombiningClass(c) != 0;
}

char16_t GbkStandIn(char16_t c) {
    return c == u'\u30FB' || c == u'\uFF65' ? u'\u00B7' : 0;
}

bool NeedsComposing(std::u16string_view text) {
    for (const char16_t c : text) {
        if (IsNonSorting(c) || CombiningMark(c) || GbkStandIn(c))
            return true;
    }
    return false;
}

std::u16string ComposedForGbk(std::u16string_view text) {
    if (!NeedsComposing(text))
        return std::u16string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // The non-sorting marks out first, so that a mark after one still finds its letter.
    std::u16string kept(text);
    std::erase_if(kept, IsNonSorting);
    for (char16_t& c : kept) {
        if (const char16_t standIn = GbkStandIn(c))
            c = standIn;
    }
    std::u16string out;
    out.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size();) {
        // A character and the marks after it.
        std::size_t end = i + 1;
        while (end < kept.size() && CombiningMark(kept[end]))
            ++end;
        const std::u16string_view run = std::u16string_view(kept).substr(i, end - i);
        UErrorCode error = U_ZERO_ERROR;
        const icu::UnicodeString composed =
            end == i + 1 || U_FAILURE(status)
                ? icu::UnicodeString()
                : nfc->normalize(icu::UnicodeString(false, run.data(), static_cast<int32_t>(run.size())), error);
        if (end == i + 1 || U_FAILURE(status) || U_FAILURE(error))
            out += run;
        else
            out.append(reinterpret_cast<const char16_t*>(composed.getBuffer()), static_cast<std::size_t>(composed.length()));
        i = end;
    }
    return out;
}

}  // namespace Decode
