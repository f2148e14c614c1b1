// CNMARC's rules (中国机读目录格式, WH/T 0503-96, on UNIMARC: IFLA, UNIMARC Manual - Bibliographic
// Format, 3rd edition, 2008): the mandatory 001, 100, 101 and 200, the fixed length of 100 $a and its
// character sets, the ISBN's check digit in 010, and the common fields that do not repeat.
#include "isbn/IsbnForms.h"
#include "check/CheckRules.h"

#include <algorithm>
#include <array>
#include <set>

namespace Check {

using Decode::RecordEncoding;

namespace {

// Fields the format defines as not repeatable (UNIMARC Manual, each field's "Occurrence"; CNMARC the
// same): the record identifier, the version identifier, the coded data fields, the title and the main
// entries.
constexpr std::array<std::u16string_view, 12> kOnce = {u"001", u"003", u"005", u"100", u"101", u"102",
                                                      u"105", u"106", u"200", u"700", u"710", u"720"};

// The graphic character sets 100 $a/26-29 names, two two-digit codes (UNIMARC Manual, 100 $a/26-29:
// 01 ISO 646, 02 to 11 the ISO sets, 50 ISO 10646; CNMARC's national sets are two digits too); the
// second may be blank.
bool IsCharacterSet(std::u16string_view code, bool second) {
    if (second && code == u"  ")
        return true;
    return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

const CheckedField* Find(const std::vector<CheckedField>& fields, std::u16string_view tag) {
    const auto found = std::find_if(fields.begin(), fields.end(), [tag](const CheckedField& f) { return f.tag == tag; });
    return found == fields.end() ? nullptr : &*found;
}

void CheckGeneralData(const CheckedField& field, RecordEncoding counts, FindingList& findings) {
    const std::u16string_view data = FirstSubfield(field.text, u'a');
    if (data.empty()) {
        findings.Add("100", field.line, u"缺少子字段$a（通用处理数据）");
        return;
    }
    if (data.size() != 36) {
        findings.Add("100", field.line, u"子字段$a应为36个字符，实为" + Number(data.size()) + u"个");
        return;
    }
    if (!std::all_of(data.begin(), data.begin() + 8, [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        findings.Add("100", field.line, u"子字段$a第0-7位（记录生成时间）应为YYYYMMDD");
    const std::u16string_view first = data.substr(26, 2);
    const std::u16string_view second = data.substr(28, 2);
    if (!IsCharacterSet(first, false) || !IsCharacterSet(second, true)) {
        findings.Add("100", field.line,
                     u"子字段$a第26-29位（字符集）“" + std::u16string(data.substr(26, 4)) + u"”应为两个两位数字的字符集代码");
        return;
    }
    const bool unicode = first == u"50";
    if (counts == RecordEncoding::Utf8 && !unicode)
        findings.Add("100", field.line, u"记录按UTF-8编码，子字段$a第26-29位（字符集）应为“50  ”");
    else if (counts == RecordEncoding::Gbk && unicode)
        findings.Add("100", field.line, u"记录按GBK编码，子字段$a第26-29位（字符集）却是“50”（Unicode）");
}

void CheckLanguages(const CheckedField& field, FindingList& findings) {
    bool language = false;
    for (const Subfield& subfield : SubfieldsOf(field.text)) {
        if (subfield.code == u'a')
            language = true;
        if (subfield.code == 0 || subfield.code == u'2')
            continue;
        if (subfield.value.size() != 3 ||
            !std::all_of(subfield.value.begin(), subfield.value.end(), [](char16_t c) { return c >= u'a' && c <= u'z'; }))
            findings.Add("101", field.line, u"子字段$" + std::u16string(1, subfield.code) + u"的语种代码“" +
                                                std::u16string(subfield.value) + u"”应为三个小写字母");
    }
    if (!language)
        findings.Add("101", field.line, u"缺少子字段$a（正文语种）");
}

void CheckIsbns(const CheckedField& field, FindingList& findings) {
    for (const Subfield& subfield : SubfieldsOf(field.text)) {
        if (subfield.code != u'a')
            continue;
        // The number with its hyphens and spaces left out, up to what follows it.
        std::u16string number;
        for (const char16_t c : subfield.value) {
            if (c == u'-' || c == u' ')
                continue;
            if (!((c >= u'0' && c <= u'9') || c == u'X' || c == u'x'))
                break;
            number += c == u'x' ? u'X' : c;
        }
        if (number.size() != 10 && number.size() != 13)
            findings.Add("010", field.line, u"子字段$a的ISBN位数不对（" + std::u16string(subfield.value) + u"）");
        else if (!Isbn::CheckDigitHolds(number))
            findings.Add("010", field.line, u"子字段$a的ISBN校验位错误（" + std::u16string(subfield.value) + u"）");
    }
}

}  // namespace

void CheckCnmarc(const std::vector<CheckedField>& fields, RecordEncoding counts, FindingList& findings) {
    if (!Find(fields, u"001"))
        findings.Add("001", 1, u"缺少001字段（记录标识号）");
    if (const CheckedField* general = Find(fields, u"100"))
        CheckGeneralData(*general, counts, findings);
    else
        findings.Add("100", 1, u"缺少100字段（通用处理数据）");
    if (const CheckedField* languages = Find(fields, u"101"))
        CheckLanguages(*languages, findings);
    else
        findings.Add("101", 1, u"缺少101字段（作品语种）");
    if (const CheckedField* title = Find(fields, u"200")) {
        if (FirstSubfield(title->text, u'a').empty())
            findings.Add("200", title->line, u"缺少子字段$a（正题名）");
        const char16_t indicator = Indicator(title->text, 1);
        if (indicator != u'0' && indicator != u'1')
            findings.Add("200", title->line,
                         u"第1指示符（题名检索意义）应为0或1，实为“" + std::u16string(1, indicator) + u"”");
    } else {
        findings.Add("200", 1, u"缺少200字段（题名与责任说明）");
    }
    std::set<std::u16string_view> seen;
    for (const CheckedField& field : fields) {
        if (field.tag == u"010" && !field.control)
            CheckIsbns(field, findings);
        if (std::find(kOnce.begin(), kOnce.end(), field.tag) != kOnce.end() && !seen.insert(field.tag).second)
            findings.Add(field.tag, field.line, u"字段不可重复");
    }
}

}  // namespace Check
