/*
 * Turns a MARC record, or the text of one, into a list of findings. ReadAndCheckMarcText reads the
 * text and stops early when no single usable record comes of it; otherwise it hands the first
 * record to CheckRecord. That splits the record into fields, checks their structure, then applies
 * the MARC 21 or the CNMARC rules, chosen by the tags present. CheckRecord numbers lines as leader
 * 1, first field 2 and so on, and ReadAndCheckMarcText maps these back to the lines of the text.
 * StillToDoAfterConversion stands apart and scans the text's lines without reading a record.
 */
#include "check/RecordCheck.h"

#include "check/CheckRules.h"
#include "marc/MarcText.h"
#include "marc/ParsedRecord.h"
#include "marc/RecordError.h"
#include "marc/StandardParts.h"
#include "text/TextCodecs.h"

#include <algorithm>

namespace Check {

using Decode::RecordEncoding;
using Decode::kSubfieldDelimiter;
using Decode::DecimalText;
using Decode::MarcTextLines;
using Decode::ExactGbkLength;
using Decode::kLeaderLength;
using Decode::StandardField;
using Decode::RecordParts;
using Decode::ReadStandardParts;
using Decode::ReadMarcText;
using Decode::MarcTextRecord;
using Decode::ControlField;
using Decode::ParsedRecord;
using Decode::RecordError;
using Decode::BytesToText;

// The first subfield with the code wins. An absent subfield and an empty one both give an empty
// view, so a caller to whom the difference matters must look for the code itself, as the title
// check does.
std::u16string_view FirstSubfield(std::u16string_view text, char16_t code) {
    for (const Subfield& subfield : SubfieldsOf(text)) {
        if (subfield.code == code)
            return subfield.value;
    }
    return {};
}

// The argument which counts from 1. A text too short, or a delimiter standing in the position,
// reads as a blank, so callers need no length test: "1$a..." has 1 as its first indicator and a
// blank as its second.
char16_t Indicator(std::u16string_view text, int which) {
    const std::size_t at = static_cast<std::size_t>(which - 1);
    return at < text.size() && text[at] != kSubfieldDelimiter ? text[at] : u' ';
}

std::u16string Number(std::size_t value) {
    return DecimalText(static_cast<long long>(value));
}

// Each char is widened by itself, with no decoding, so the text must be plain ASCII.
std::u16string Ascii(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

namespace {

bool IsTagCharacter(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// An indicator MARC 21 and UNIMARC allow: a digit, a lower-case letter, a blank, or the fill character.
bool IsIndicatorCharacter(char16_t c) {
    return c == u' ' || c == u'|' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z');
}

// A character as a finding quotes it.
std::u16string Quoted(std::u16string_view text) {
    return u"“" + std::u16string(text) + u"”";
}

// What every record must be, whatever its format: the leader's codes plain, tags of three digits or
// letters, data fields of two indicators and subfields each with a code.
void CheckStructure(std::u16string_view leader, const std::vector<CheckedField>& fields, FindingList& findings) {
    // These positions count from 0, as MARC numbers the leader. A blank passes, a capital or a
    // digit does not, and a position beyond the end of a short leader is passed over.
    for (const std::size_t at : {std::size_t{5}, std::size_t{6}, std::size_t{7}}) {
        if (at < leader.size() && !(leader[at] >= u'a' && leader[at] <= u'z') && leader[at] != u' ')
            findings.Add("LDR", 1,
                         u"头标第" + Number(at) + u"位应为小写字母，实为" + Quoted(leader.substr(at, 1)));
    }
    for (const CheckedField& field : fields) {
        // The size is tested as well because all_of is true for an empty tag. A field with a bad
        // tag gives this one finding and is examined no further.
        if (field.tag.size() != 3 || !std::all_of(field.tag.begin(), field.tag.end(), IsTagCharacter)) {
            findings.Add(field.tag, field.line, u"字段标识符" + Quoted(field.tag) + u"应为三位数字或字母");
            continue;
        }
        // Control fields have neither indicators nor subfields, so the tests below would not fit
        // them.
        if (field.control)
            continue;
        // A delimiter within the first two characters means an indicator is missing. Stopping here
        // keeps "1$aTitle" from having its delimiter reported as a wrong indicator as well.
        if (field.text.size() < 2 || field.text.substr(0, 2).find(kSubfieldDelimiter) != std::u16string_view::npos) {
            findings.Add(field.tag, field.line, u"缺少指示符：数据字段应以两位指示符开始");
            continue;
        }
        for (int which = 1; which <= 2; ++which) {
            if (!IsIndicatorCharacter(field.text[static_cast<std::size_t>(which - 1)]))
                findings.Add(field.tag, field.line,
                             u"第" + Number(static_cast<std::size_t>(which)) + u"指示符" +
                                 Quoted(field.text.substr(static_cast<std::size_t>(which - 1), 1)) +
                                 u"应为数字、小写字母或空格");
        }
        const std::u16string_view data = field.text.substr(2);
        // Must come before data[0] is read, since a field of two indicators alone leaves data
        // empty.
        if (data.empty()) {
            findings.Add(field.tag, field.line, u"字段没有子字段");
            continue;
        }
        if (data[0] != kSubfieldDelimiter)
            findings.Add(field.tag, field.line, u"指示符后应为子字段标识符（$）");
        for (const Subfield& subfield : SubfieldsOf(data)) {
            // Zero marks a subfield without a code. It is tested first because it would also
            // satisfy the range test below, which would then quote a null character.
            if (subfield.code == 0)
                findings.Add(field.tag, field.line, u"有子字段没有代码（$后没有字母或数字）");
            else if (subfield.code <= u' ' || subfield.code >= 0x7F)
                findings.Add(field.tag, field.line, u"子字段代码" + Quoted(std::u16string_view(&subfield.code, 1)) +
                                                        u"应为字母或数字");
        }
    }
}

// MARC 21 by its tags: a 245 title, or no 200 (UNIMARC's title) and an 008.
bool IsMarc21(const std::vector<CheckedField>& fields) {
    bool title = false;
    bool unimarcTitle = false;
    bool fixed = false;
    for (const CheckedField& field : fields) {
        title = title || field.tag == u"245";
        unimarcTitle = unimarcTitle || field.tag == u"200";
        fixed = fixed || field.tag == u"008";
    }
    // A 245 decides at once, even beside a 200. A record with 008 and neither title is taken as
    // MARC 21, while one with none of the three tags goes to the CNMARC rules.
    return title || (!unimarcTitle && fixed);
}

}  // namespace

std::vector<Finding> CheckRecord(std::u16string_view record, RecordEncoding counts) {
    std::vector<Finding> out;
    FindingList findings(out);
    RecordParts parts;
    // A RecordError becomes the single finding, since without the parts there are no fields to
    // check. Other exceptions pass through to the caller.
    try {
        ReadStandardParts(record, parts, counts);
    } catch (const RecordError& e) {
        findings.Add("LDR", 1, u"记录无法读取（" + BytesToText(e.what()) + u"）");
        return out;
    }
    std::vector<CheckedField> fields;
    fields.reserve(parts.fields.size());
    for (std::size_t i = 0; i < parts.fields.size(); ++i) {
        const StandardField& field = parts.fields[i];
        fields.push_back({field.tag, field.text, ControlField(field.tag, field.text), i + 2});
    }
    CheckStructure(record.substr(0, kLeaderLength), fields, findings);
    // The format's rules run even when the structure already gave findings, so they may meet
    // fields with missing indicators or bad tags.
    if (IsMarc21(fields))
        CheckMarc21(fields, findings);
    else
        CheckCnmarc(fields, counts, findings);
    // The sort is by line alone. Being stable, it keeps the structural findings of a field ahead
    // of those its format gave.
    std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return out;
}

std::optional<std::size_t> FirstColumnOutsideGbk(std::u16string_view line) {
    // The whole line is tried first, so a line that GBK holds is not walked character by
    // character.
    if (ExactGbkLength(line))
        return std::nullopt;
    // The index at counts UTF-16 units and column counts characters. In "中😀" the second character
    // starts at unit 1, takes two units and is column 2. A surrogate without its partner is tried
    // as a single unit.
    for (std::size_t at = 0, column = 1; at < line.size(); ++column) {
        const bool pair = at + 1 < line.size() && line[at] >= 0xD800 && line[at] <= 0xDBFF && line[at + 1] >= 0xDC00 &&
                          line[at + 1] <= 0xDFFF;
        const std::size_t length = pair ? 2 : 1;
        if (!ExactGbkLength(line.substr(at, length)))
            return column;
        at += length;
    }
    return std::nullopt;  // each alone is held: only together would they be composed
}

std::vector<Finding> StillToDoAfterConversion(std::u16string_view text) {
    // The text's field lines by tag ("=690  ..."), a field going on over several lines counted once.
    const auto lines = [text](std::u16string_view tag) {
        std::vector<std::u16string_view> found;
        const std::u16string opening = u"=" + std::u16string(tag);
        for (std::size_t at = 0; at < text.size();) {
            // The last line may lack a newline: find then gives npos and min turns it into the end
            // of the text. Setting at to end + 1 afterwards goes past the size and ends the loop.
            const std::size_t end = std::min(text.find(u'\n', at), text.size());
            const std::u16string_view line = text.substr(at, end - at);
            if (line.starts_with(opening))
                found.push_back(line);
            at = end + 1;
        }
        return found;
    };
    // Looks for the main block of Han characters, U+4E00 to U+9FFF; the extension blocks lie
    // outside it.
    const auto han = [](std::u16string_view line) {
        return std::any_of(line.begin(), line.end(), [](char16_t c) { return c >= 0x4E00 && c <= 0x9FFF; });
    };
    std::vector<Finding> toDo;
    if (lines(u"690").empty())
        toDo.push_back({"690", u"没有中图法分类号，请编目员给出", 1});
    const std::vector<std::u16string_view> subjects = lines(u"606");
    // True also when there is no 606 at all, so a missing subject and one with headings in Latin
    // letters alone give the same finding. One 606 with a Han character is enough to clear it.
    if (std::none_of(subjects.begin(), subjects.end(), han))
        toDo.push_back({"606", u"没有中文主题词，请编目员给出", 1});
    if (lines(u"905").empty())
        toDo.push_back({"905", u"没有本馆馆藏信息，可用“添加本馆字段”添加", 1});
    return toDo;
}

std::vector<Finding> CheckMarcText(std::u16string_view text, RecordEncoding counts) {
    return ReadAndCheckMarcText(text, counts).findings;
}

// Works in stages, each of which can end the check: no record, a first record with an error, then
// what would keep the text from being saved, and last the record's own rules. The records and
// outsideGbk are filled before the first return, so a caller has them whichever stage ends it.
CheckedText ReadAndCheckMarcText(std::u16string_view text, RecordEncoding counts) {
    CheckedText checked;
    checked.records = ReadMarcText(text, counts);
    const std::vector<MarcTextRecord>& records = checked.records;
    const std::vector<std::u16string_view> lines = MarcTextLines(text);
    if (counts == RecordEncoding::Gbk) {
        // Stops at the first line with such a character, which is the place the caller is given.
        // Counts other than GBK leave outsideGbk unset.
        for (std::size_t i = 0; i < lines.size() && !checked.outsideGbk; ++i) {
            if (const std::optional<std::size_t> column = FirstColumnOutsideGbk(lines[i]))
                checked.outsideGbk = CheckedText::Place{i + 1, *column};
        }
    }
    std::vector<Finding>& findings = checked.findings;
    if (records.empty()) {
        findings = {Finding{"LDR", u"没有记录：MARC文本应以“=LDR”行开始", 1}};
        return checked;
    }
    if (!records[0].error.empty()) {
        // The finding carries the line: the reader's "第N行：" is not said twice.
        std::u16string why = records[0].error;
        // The prefix ends with two characters, 行 and the colon. In "第12行：X" they are found at 3,
        // so 5 characters go and "X" remains. A message without that prefix is kept whole.
        if (const std::size_t colon = why.find(u"行："); why.starts_with(u"第") && colon != std::u16string::npos)
            why.erase(0, colon + 2);
        findings = {Finding{"LDR", why, std::max<std::size_t>(records[0].errorLine, 1)}};
        return checked;
    }
    // What 保存 refuses, the check says: a second record (fields after an empty line) and a character a
    // GBK-counted record cannot hold.
    if (records.size() > 1)
        findings.push_back(Finding{"LDR", u"编辑框中只能有一条记录：第" + DecimalText(static_cast<long long>(records[1].line)) +
                                              u"行之前有空行，其后的字段不属于这条记录",
                                   records[1].line});
    if (checked.outsideGbk) {
        // Lines before the first place are already known to fit, so the scan resumes there. Each
        // offending line gives one finding, at its first such column.
        for (std::size_t i = checked.outsideGbk->line - 1; i < lines.size(); ++i) {
            // A line such as "=245  10..." gives the tag 245. A line that does not open with "=",
            // for instance the continuation of a field, has no tag of its own and is put under
            // LDR.
            if (const std::optional<std::size_t> column = FirstColumnOutsideGbk(lines[i]))
                findings.push_back(Finding{lines[i].size() >= 4 && lines[i][0] == u'=' ? std::string(lines[i].begin() + 1, lines[i].begin() + 4)
                                                                                       : std::string("LDR"),
                                           u"第" + DecimalText(static_cast<long long>(*column)) +
                                               u"列的字符GBK无法表示（这条记录按GBK计数）",
                                           i + 1});
        }
    }
    // The format's rules wait until these are settled.
    if (!findings.empty())
        return checked;
    // The record's n-th field line is the n-th line of the text that begins with "=".
    std::vector<std::size_t> fieldLines;
    for (std::size_t i = records[0].line - 1; i < lines.size(); ++i) {
        if (lines[i].find_first_not_of(u" \t") == std::u16string_view::npos)
            break;
        if (lines[i].starts_with(u"="))
            fieldLines.push_back(i + 1);
    }
    findings = CheckRecord(records[0].record, counts);
    for (Finding& finding : findings)
        finding.line = finding.line - 1 < fieldLines.size() ? fieldLines[finding.line - 1] : records[0].line;
    return checked;
}

}  // namespace Check
