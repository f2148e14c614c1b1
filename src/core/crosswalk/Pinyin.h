// Pinyin from a record's own romanization: an LoC or OCLC record of a Chinese book holds its title and
// names in ALA-LC pinyin beside their Chinese in 880 fields; aligned syllable by character, they give
// the pinyin a Chinese catalogue writes beside the Chinese (200 $9 or $A, 7XX too).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Crosswalk {

// How the library writes pinyin: the National Library's way, lower-case syllables in $9 ("ruan jian
// jia mi"), or CALIS's, each syllable capitalised in $A ("Ruan Jian Jia Mi").
enum class PinyinForm { Nlc, Calis };

// One toneless, lower-case syllable for each Han character of `han`, read from `romanized` (ALA-LC
// pinyin: syllables of a word written together, "Qiaobusi"; an apostrophe between two where the
// boundary would be unclear, "Xi'an"), or none when the two do not align: a syllable count that no
// reading of the romanization gives, letters that are no pinyin syllables (Wade-Giles, a Japanese
// reading), or `han` holding anything but Han, spaces and punctuation.
std::optional<std::vector<std::u16string>> AlignedSyllables(std::u16string_view han, std::u16string_view romanized);

// Whether the lower-case letters are a toneless syllable of Mandarin pinyin.
bool IsPinyinSyllable(std::u16string_view letters);

// The subfield code and the text of the syllables in `form`.
char16_t PinyinCode(PinyinForm form);
std::u16string PinyinText(const std::vector<std::u16string>& syllables, PinyinForm form);

}  // namespace Crosswalk
