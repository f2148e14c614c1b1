// MARC 21's rules as the format's tag table gives them (MARC 21 Format for Bibliographic Data, Library of
// Congress, https://www.loc.gov/marc/bibliographic/): one 1XX main entry, a 245 title, each field's
// repeatability, its indicators' values, its subfields and their repeatability, an 880 read by the rules
// of the field its $6 links it to; and the ISBN (020), language (041) and geographic area (043) codes.
#include "isbn/IsbnForms.h"
#include "check/CheckRules.h"
#include "check/Marc21Tags.h"
#include "marc/ParsedRecord.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace Check {

using Decode::kSubfieldDelimiter;
using Decode::ParsedRecord;

const Marc21Tag* FindMarc21Tag(std::u16string_view tag) {
    if (tag.size() != 3)
        return nullptr;
    const Marc21Tag* end = kMarc21Tags + kMarc21TagCount;
    const Marc21Tag* found = std::lower_bound(kMarc21Tags, end, tag, [](const Marc21Tag& row, std::u16string_view key) {
        return std::lexicographical_compare(row.tag, row.tag + 3, key.begin(), key.end());
    });
    if (found == end || !std::equal(found->tag, found->tag + 3, tag.begin()))
        return nullptr;
    return found;
}

CodeStanding StandingIn(std::u16string_view code, const char* const* current, std::size_t currentCount,
                        const char* const* obsolete, std::size_t obsoleteCount) {
    const auto in = [code](const char* const* list, std::size_t count) {
        const char* const* end = list + count;
        const auto less = [](const char* row, std::u16string_view key) {
            return std::lexicographical_compare(row, row + std::strlen(row), key.begin(), key.end());
        };
        const char* const* found = std::lower_bound(list, end, code, less);
        return found != end && std::strlen(*found) == code.size() && std::equal(code.begin(), code.end(), *found);
    };
    if (in(current, currentCount))
        return CodeStanding::Current;
    return in(obsolete, obsoleteCount) ? CodeStanding::Obsolete : CodeStanding::Unknown;
}

namespace {

bool Allows(const char* codes, char16_t code) {
    return code < 0x80 && code != 0 && std::strchr(codes, static_cast<char>(code)) != nullptr;
}

// An indicator's allowed values as a finding says them: "空格、0或1", "0至9".
std::u16string AllowedValues(const char* values) {
    const std::size_t count = std::strlen(values);
    const auto said = [](char c) { return c == ' ' ? std::u16string(u"空格") : std::u16string(1, static_cast<char16_t>(c)); };
    if (count >= 3 && values[0] != ' ' &&
        std::all_of(values + 1, values + count, [&](const char& c) { return c == (&c)[-1] + 1; }))
        return said(values[0]) + u"至" + said(values[count - 1]);
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += i + 1 == count ? u"或" : u"、";
        text += said(values[i]);
    }
    return text;
}

bool IsNumericTag(std::u16string_view tag) {
    return tag.size() == 3 && std::all_of(tag.begin(), tag.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// The number an ISBN subfield begins with, as the check reads it: hyphens left out, what comes before
// the first digit passed over, then 10 to 13 digits (the last may be X) standing alone; the subfield
// without hyphens when it begins with no such number.
std::u16string IsbnNumber(std::u16string_view value) {
    std::u16string plain;
    std::copy_if(value.begin(), value.end(), std::back_inserter(plain), [](char16_t c) { return c != u'-'; });
    const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    const auto wordy = [&](char16_t c) {
        return digit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c >= 0x80;
    };
    const std::size_t from = static_cast<std::size_t>(std::find_if(plain.begin(), plain.end(), digit) - plain.begin());
    std::size_t to = from;
    while (to < plain.size() && digit(plain[to]))
        ++to;
    if (to < plain.size() && plain[to] == u'X' && to - from >= 9 && to - from <= 12)
        ++to;
    const std::size_t length = to - from;
    if (from < plain.size() && length >= 10 && length <= 13 && (to == plain.size() || !wordy(plain[to])))
        return plain.substr(from, length);
    return plain;
}

bool IsbnForm(std::u16string_view number) {
    const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    if (number.size() == 13 || number.size() == 10)
        return std::all_of(number.begin(), number.end() - 1, digit) &&
               (digit(number.back()) || (number.size() == 10 && number.back() == u'X'));
    return false;
}

void CheckIsbn(const CheckedField& field, std::u16string_view tag, FindingList& findings) {
    for (const Subfield& subfield : SubfieldsOf(field.text)) {
        const std::u16string number = IsbnNumber(subfield.value);
        if (subfield.code == u'a') {
            if (!subfield.value.starts_with(number))
                findings.Add(tag, field.line, u"子字段$a可能含有无效字符（" + std::u16string(subfield.value) + u"）");
            const std::size_t bracket = subfield.value.find(u'(');
            if (bracket != std::u16string_view::npos) {
                bool spaced = false;
                for (std::size_t at = subfield.value.find(u" ("); at != std::u16string_view::npos && !spaced;
                     at = subfield.value.find(u" (", at + 1))
                    spaced = at > 0 && ((subfield.value[at - 1] >= u'0' && subfield.value[at - 1] <= u'9') ||
                                        subfield.value[at - 1] == u'X');
                if (!spaced)
                    findings.Add(tag, field.line, u"子字段$a的限定说明前应有空格（" + std::u16string(subfield.value) + u"）");
            }
            if (!IsbnForm(number))
                findings.Add(tag, field.line, u"子字段$a的ISBN位数不对（" + std::u16string(subfield.value) + u"）");
            else if (!Isbn::CheckDigitHolds(number))
                findings.Add(tag, field.line, u"子字段$a的ISBN校验位错误（" + std::u16string(subfield.value) + u"）");
        } else if (subfield.code == u'z') {
            // $z holds a cancelled or invalid ISBN: one whose check digit holds belongs in $a.
            // Written as an ISBN: "ISBN ..." or digits, a hyphen and a digit.
            const std::u16string_view value = subfield.value;
            const std::size_t dash = value.find(u'-');
            const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
            const bool written =
                value.starts_with(u"ISBN") ||
                (dash != std::u16string_view::npos && dash + 1 < value.size() && digit(value[dash + 1]) &&
                 std::all_of(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(dash), digit));
            if (written && number.size() == 10 && Isbn::CheckDigitHolds(number))
                findings.Add(tag, field.line, u"子字段$z的ISBN校验位正确：有效的ISBN应记入$a");
        }
    }
}

// Language codes (MARC Code List for Languages), three letters each, back to back.
void CheckLanguages(const CheckedField& field, std::u16string_view tag, FindingList& findings) {
    if (Indicator(field.text, 2) == u'7')
        return;  // codes of another list, named in $2
    for (const Subfield& subfield : SubfieldsOf(field.text)) {
        if (subfield.value.size() % 3 != 0) {
            findings.Add(tag, field.line,
                         u"子字段$" + std::u16string(1, subfield.code) + u"的长度应为3的倍数（" +
                             std::u16string(subfield.value) + u"）");
            continue;
        }
        for (std::size_t at = 0; at < subfield.value.size(); at += 3) {
            const std::u16string_view code = subfield.value.substr(at, 3);
            const CodeStanding standing = StandingIn(code, kMarc21Languages, kMarc21LanguagesCount,
                                                     kMarc21ObsoleteLanguages, kMarc21ObsoleteLanguagesCount);
            if (standing != CodeStanding::Current)
                findings.Add(tag, field.line,
                             u"子字段$" + std::u16string(1, subfield.code) + u"的语种代码“" + std::u16string(code) +
                                 (standing == CodeStanding::Obsolete ? u"”已停用" : u"”不在MARC语种代码表中"));
        }
    }
}

// Geographic area codes (MARC Code List for Geographic Areas): seven characters each.
void CheckAreas(const CheckedField& field, std::u16string_view tag, FindingList& findings) {
    for (const Subfield& subfield : SubfieldsOf(field.text)) {
        if (subfield.code != u'a')
            continue;
        if (subfield.value.size() != 7) {
            findings.Add(tag, field.line, u"子字段$a应为7个字符（" + std::u16string(subfield.value) + u"）");
            continue;
        }
        const CodeStanding standing =
            StandingIn(subfield.value, kMarc21Areas, kMarc21AreasCount, kMarc21ObsoleteAreas, kMarc21ObsoleteAreasCount);
        if (standing != CodeStanding::Current)
            findings.Add(tag, field.line,
                         u"子字段$a的地理区域代码“" + std::u16string(subfield.value) +
                             (standing == CodeStanding::Obsolete ? u"”已停用" : u"”不在MARC地理区域代码表中"));
    }
}

}  // namespace

void CheckMarc21(const std::vector<CheckedField>& fields, FindingList& findings) {
    std::size_t mainEntries = 0;
    const CheckedField* secondEntry = nullptr;
    bool title = false;
    for (const CheckedField& field : fields) {
        if (IsNumericTag(field.tag) && field.tag[0] == u'1' && ++mainEntries == 2)
            secondEntry = &field;
        title = title || field.tag == u"245";
    }
    if (mainEntries > 1)
        findings.Add("1XX", secondEntry->line, u"只能有一个1XX字段（主要款目），记录中有" + Number(mainEntries) + u"个");
    if (!title)
        findings.Add("245", 1, u"缺少245字段（题名）");

    std::set<std::u16string_view> seen;
    std::set<std::u16string_view> seenLinked;  // the tags 880 fields stand for
    for (const CheckedField& field : fields) {
        std::u16string_view tag = field.tag;
        const bool alternate = tag == u"880";
        if (alternate) {
            const std::u16string_view link = field.control ? std::u16string_view() : FirstSubfield(field.text, u'6');
            if (link.empty()) {
                findings.Add(tag, field.line, u"880字段缺少子字段$6（与哪个字段对应）");
                continue;
            }
            tag = link.substr(0, 3);
        }
        const Marc21Tag* rules = FindMarc21Tag(tag);
        if (!rules)
            continue;  // a local field, or one the format does not define
        const bool again = !(alternate ? seenLinked : seen).insert(tag).second;
        if (!rules->repeatable && again)
            findings.Add(tag, field.line, u"字段不可重复");
        if (tag.substr(0, 2) == u"00") {
            if (field.text.find(kSubfieldDelimiter) != std::u16string_view::npos)
                findings.Add(tag, field.line, u"010以下的字段（控制字段）不应有子字段");
            continue;
        }
        for (int which = 1; which <= 2; ++which) {
            const char* allowed = which == 1 ? rules->ind1 : rules->ind2;
            const char16_t value = Indicator(field.text, which);
            if (std::strcmp(allowed, "*") != 0 && !Allows(allowed, value))
                findings.Add(tag, field.line,
                             u"第" + Number(static_cast<std::size_t>(which)) + u"指示符应为" + AllowedValues(allowed) +
                                 u"，实为“" + std::u16string(1, value) + u"”");
        }
        std::u16string seenCodes;
        for (const Subfield& subfield : SubfieldsOf(field.text)) {
            const std::u16string code(1, subfield.code);
            if (subfield.code == 0)
                continue;  // told by the structure's check
            if (!Allows(rules->onceCodes, subfield.code) && !Allows(rules->repeatableCodes, subfield.code))
                findings.Add(tag, field.line, u"不允许有子字段$" + code);
            else if (Allows(rules->onceCodes, subfield.code) && seenCodes.find(subfield.code) != std::u16string::npos)
                findings.Add(tag, field.line, u"子字段$" + code + u"不可重复");
            if (subfield.value.find_first_of(u"\t\r\n") != std::u16string_view::npos)
                findings.Add(tag, field.line, u"子字段$" + code + u"含有无效的控制字符（制表符或换行）");
            seenCodes += subfield.code;
        }
        if (tag == u"020")
            CheckIsbn(field, tag, findings);
        else if (tag == u"041")
            CheckLanguages(field, tag, findings);
        else if (tag == u"043")
            CheckAreas(field, tag, findings);
        else if (tag == u"245")
            CheckMarc21Title(field, findings);
    }
}

}  // namespace Check
