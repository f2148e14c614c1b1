#include "marc/FieldTemplate.h"

#include "marc/MarcField.h"
#include "marc/MarcText.h"
#include "marc/ParsedRecord.h"
#include "marc/RecordError.h"
#include "marc/StandardParts.h"
#include "text/TextCodecs.h"

#include <algorithm>

namespace Decode {

namespace {

// The line with its placeholders filled, each value written as MARC text writes a value; `why` says
// what is wrong with a "{seq:...}" that holds no number.
std::u16string Filled(std::u16string_view line, std::u16string_view isbn, const TemplateValues& values,
                      std::u16string& why) {
    std::u16string out;
    for (std::size_t i = 0; i < line.size();) {
        if (line.substr(i).starts_with(u"{isbn}")) {
            AppendMarcTextValue(out, isbn);
            i += 6;
        } else if (line.substr(i).starts_with(u"{date}")) {
            AppendMarcTextValue(out, values.date);
            i += 6;
        } else if (line.substr(i).starts_with(u"{seq:")) {
            const std::size_t end = line.find(u'}', i);
            const std::u16string_view digits =
                end == std::u16string_view::npos ? std::u16string_view() : line.substr(i + 5, end - i - 5);
            if (digits.empty() || digits.size() > 18 ||
                !std::all_of(digits.begin(), digits.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
                why = u"“{seq:N}”的N须是数字";
                return {};
            }
            std::size_t first = 0;
            for (const char16_t c : digits)
                first = first * 10 + static_cast<std::size_t>(c - u'0');
            std::u16string number = DecimalText(static_cast<long long>(first + values.index));
            if (number.size() < digits.size())
                number.insert(0, digits.size() - number.size(), u'0');
            out += number;
            i = end + 1;
        } else {
            out += line[i++];
        }
    }
    return out;
}

// The record's ISBN as {isbn} gives it: MARC 21's is 020 $a (its 010 is the LCCN), without the
// qualifier older records write after it ("0262510871 (pbk.)"); UNIMARC's and CNMARC's is 010 $a.
std::u16string RecordIsbn(std::u16string_view record, RecordEncoding counts, bool marc21) {
    if (!marc21)
        return GetMarcField(record, u"010a", counts);
    std::u16string isbn = GetMarcField(record, u"020a", counts);
    const std::size_t blank = isbn.find_first_of(u" (");
    if (blank != std::u16string::npos)
        isbn.resize(blank);
    return isbn;
}

// The field a template line makes for a record, or why it makes none.
std::u16string FieldOfLine(std::u16string_view line, std::u16string_view isbn, const TemplateValues& values,
                           RecordField& field) {
    std::u16string why;
    const std::u16string filled = Filled(line, isbn, values, why);
    return why.empty() ? ReadMarcTextField(filled, field) : why;
}

}  // namespace

FieldTemplate ReadFieldTemplate(std::u16string_view text, std::u16string& error) {
    FieldTemplate added;
    error.clear();
    const std::vector<std::u16string_view> lines = MarcTextLines(text);
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        const std::u16string_view line = lines[number - 1];
        if (line.find_first_not_of(u" \t") == std::u16string_view::npos)
            continue;
        // Tried with every placeholder filled, so that a line that cannot make a field is told now.
        RecordField field;
        const std::u16string why = FieldOfLine(line, u"978-7-111-07919-4", {u"20261230", 0}, field);
        if (!why.empty()) {
            error = u"第" + DecimalText(static_cast<long long>(number)) + u"行：" + why;
            return {};
        }
        added.lines.emplace_back(line);
    }
    return added;
}

std::u16string WithTemplateFields(std::u16string_view record, RecordEncoding counts, const FieldTemplate& added,
                                  const TemplateValues& values) {
    thread_local RecordParts parts;
    ReadStandardParts(record, parts, counts);
    const std::u16string isbn = RecordIsbn(record, counts, parts.marc21);
    std::vector<RecordField> fields;
    fields.reserve(parts.fields.size() + added.lines.size());
    for (const StandardField& field : parts.fields)
        fields.push_back({std::u16string(field.tag), std::u16string(field.text)});
    for (const std::u16string& line : added.lines) {
        RecordField field;
        if (!FieldOfLine(line, isbn, values, field).empty())
            throw RecordError("a template line makes no field");
        // After every field of its tag or a lower one.
        const auto place = std::find_if(fields.begin(), fields.end(),
                                        [&field](const RecordField& other) { return other.tag > field.tag; });
        fields.insert(place, std::move(field));
    }
    if (const std::optional<Overflow> over = Iso2709Overflow(fields, counts))
        throw RecordError(over->record ? "the record is longer than an ISO 2709 record can be"
                                       : "a field is longer than an ISO 2709 field can be");
    const std::u16string leader(record.substr(0, std::min<std::size_t>(kLeaderLength, record.size())));
    return ComposeRecord(leader, fields, counts);
}

}  // namespace Decode
