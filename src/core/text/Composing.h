// What composing text for GBK looks at: combining marks and the non-sorting marks. Internal to core/text.
#pragma once

#include <string_view>

namespace Decode {

// A combining mark (a non-zero canonical combining class). Chinese and Korean text, most of what passes
// here, is no mark and is not looked up.
bool CombiningMark(char16_t c);

// The character GBK writes for one it lacks but has a character of the same use for, or 0. The middle
// dot of Japanese script (U+30FB, and its half-width form U+FF65) stands between the parts of a foreign
// name in Chinese text (丹尼尔・莱昂斯), where GBK's own is U+00B7 (A1A4, "·").
char16_t GbkStandIn(char16_t c);

// Whether the text holds a non-sorting mark, a combining mark or a character with a stand-in, which
// ComposedForGbk changes.
bool NeedsComposing(std::u16string_view text);

}  // namespace Decode
