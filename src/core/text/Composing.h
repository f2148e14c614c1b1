// What composing text for GBK looks at: combining marks and the non-sorting marks. Internal to core/text.
#pragma once

#include <string_view>

namespace Decode {

// A combining mark (a non-zero canonical combining class). Chinese and Korean text, most of what passes
// here, is no mark and is not looked up.
bool CombiningMark(char16_t c);

// Whether the text holds a non-sorting mark or a combining mark, which ComposedForGbk changes.
bool NeedsComposing(std::u16string_view text);

}  // namespace Decode
