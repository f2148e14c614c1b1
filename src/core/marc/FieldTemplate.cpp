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

std::u16string Number(std::size_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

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
            std::u16string number = Number(first + values.index);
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

}  // namespace

FieldTemplate ReadFieldTemplate(std::u16string_view text, std::u16string& error) {
    FieldTemplate added;
    error.clear();
    std::size_t number = 0;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t stop = std::min(text.find(u'\n', at), text.size());
        std::u16string_view line = text.substr(at, stop - at);
        if (line.ends_with(u'\r'))
            line.remove_suffix(1);
        ++number;
        at = stop + 1;
        if (line.find_first_not_of(u" \t") != std::u16string_view::npos) {
            // Tried with every placeholder filled, so that a line that cannot make a field is told now.
            std::u16string why;
            const std::u16string filled = Filled(line, u"978-7-111-07919-4", {u"20261230", 0}, why);
            RecordField field;
            if (why.empty())
                why = ReadMarcTextField(filled, field);
            if (!why.empty()) {
                error = u"第" + Number(number) + u"行：" + why;
                return {};
            }
            added.lines.emplace_back(line);
        }
        if (stop == text.size())
            break;
    }
    return added;
}

std::u16string WithTemplateFields(std::u16string_view record, RecordEncoding counts, const FieldTemplate& added,
                                  const TemplateValues& values) {
    thread_local RecordParts parts;
    ReadStandardParts(record, parts, counts);
    std::u16string isbn = GetMarcField(record, u"010a", counts);
    if (isbn.empty())
        isbn = GetMarcField(record, u"020a", counts);
    std::vector<RecordField> fields;
    fields.reserve(parts.fields.size() + added.lines.size());
    for (const StandardField& field : parts.fields)
        fields.push_back({std::u16string(field.tag), std::u16string(field.text)});
    for (const std::u16string& line : added.lines) {
        std::u16string why;
        RecordField field;
        const std::u16string filled = Filled(line, isbn, values, why);
        if (why.empty())
            why = ReadMarcTextField(filled, field);
        if (!why.empty())
            throw RecordError("a template line makes no field");
        // After every field of its tag or a lower one.
        const auto place = std::find_if(fields.begin(), fields.end(),
                                        [&field](const RecordField& other) { return other.tag > field.tag; });
        fields.insert(place, std::move(field));
    }
    std::u16string leader(record.substr(0, std::min<std::size_t>(kLeaderLength, record.size())));
    std::size_t total = kLeaderLength + 2;
    for (const RecordField& field : fields) {
        const std::size_t length =
            (counts == RecordEncoding::Utf8 ? Utf8Length(field.text) : OutputGbk(field.text).size()) + 1;
        if (length > 9999)
            throw RecordError("a field is longer than an ISO 2709 field can be");
        total += kEntryLength + length;
    }
    if (total > 99999)
        throw RecordError("the record is longer than an ISO 2709 record can be");
    return ComposeRecord(leader, fields, counts);
}

}  // namespace Decode
