#include "marc/MarcText.h"

#include "iso2709/Subfields.h"

#include "iso2709/Layout.h"
#include "marc/RecordComposer.h"
#include "marc/RecordLayout.h"
#include "marc/RecordError.h"
#include "marc/StandardParts.h"
#include "text/TextCodecs.h"

#include <algorithm>
#include <optional>

namespace Decode {

namespace {

constexpr char16_t kBlank = u'\\';

// Where MARC text is written: the program's own text, or UTF-8 bytes as a file holds them.
struct TextOut {
    std::u16string& out;
    void Ascii(std::string_view ascii) { out.append(ascii.begin(), ascii.end()); }
    void Text(std::u16string_view text) { out.append(text); }
};
struct Utf8Out {
    std::string& out;
    void Ascii(std::string_view ascii) { out.append(ascii); }
    void Text(std::u16string_view text) { AppendUtf8(out, text); }
};

// A value with the characters MARC text marks as mnemonics written as them; with `fixed` (a control
// field's or the leader's text), its blanks as "\".
template <class Out>
void AppendEscaped(Out& out, std::u16string_view text, bool fixed) {
    std::size_t run = 0;  // the first character not written yet
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view mnemonic;
        switch (text[i]) {
            case u'$': mnemonic = "{dollar}"; break;
            case u'\\': mnemonic = "{bsol}"; break;
            case u'{': mnemonic = "{lcub}"; break;
            case u'}': mnemonic = "{rcub}"; break;
            case u' ': mnemonic = fixed ? "\\" : ""; break;
            default: break;
        }
        if (mnemonic.empty())
            continue;
        out.Text(text.substr(run, i - run));
        out.Ascii(mnemonic);
        run = i + 1;
    }
    out.Text(text.substr(run));
}

}  // namespace

void AppendMarcTextValue(std::u16string& out, std::u16string_view text) {
    TextOut to{out};
    AppendEscaped(to, text, false);
}

namespace {

// The text of a value with its mnemonics read, or none for a "{" that opens no mnemonic MARC text knows.
std::optional<std::u16string> ValueOf(std::u16string_view text) {
    std::u16string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'{') {
            value += text[i] == kBlank ? u' ' : text[i];  // a "\" in the data is a blank, as MARCMaker reads it
            continue;
        }
        const std::size_t end = text.find(u'}', i);
        const std::u16string_view name = end == std::u16string_view::npos ? std::u16string_view() : text.substr(i + 1, end - i - 1);
        if (name == u"dollar")
            value += u'$';
        else if (name == u"bsol")
            value += u'\\';
        else if (name == u"lcub")
            value += u'{';
        else if (name == u"rcub")
            value += u'}';
        else if (name == u"NSB")
            value += kNonSortingBegin;
        else if (name == u"NSE")
            value += kNonSortingEnd;
        else
            return std::nullopt;
        i = end;
    }
    return value;
}

bool ControlTag(std::u16string_view tag) {
    return tag.size() == 3 && tag[0] == u'0' && tag[1] == u'0' && tag[2] >= u'0' && tag[2] <= u'9';
}

bool PlainTag(std::u16string_view tag) {
    if (tag.size() != 3)
        return false;
    for (const char16_t c : tag) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    }
    return true;
}

}  // namespace

std::u16string ReadMarcTextField(std::u16string_view line, RecordField& field) {
    if (line.size() < 6 || line[0] != u'=' || line[4] != u' ' || line[5] != u' ')
        return u"字段行须以“=”、三个字符的字段标识符和两个空格开始";
    field.tag = std::u16string(line.substr(1, 3));
    if (!PlainTag(field.tag))
        return u"字段标识符“" + field.tag + u"”不是三个字母或数字";
    const std::u16string_view data = line.substr(6);
    // A 00X field with subfields after its indicators (danMARC writes its 001 so) is a data field here,
    // as it was written: a control field's own "$" is "{dollar}".
    if (ControlTag(field.tag) && !(data.size() > 2 && data[2] == u'$')) {
        const std::optional<std::u16string> text = ValueOf(data);
        if (!text)
            return u"有无法识别的“{…}”记号";
        field.text = *text;
        return {};
    }
    if (data.size() < 2)
        return u"数据字段须有两个指示符";
    field.text.clear();
    for (std::size_t k = 0; k < 2; ++k)
        field.text += data[k] == kBlank ? u' ' : data[k];
    const std::u16string_view subfields = data.substr(2);
    if (subfields.empty())
        return {};  // indicators alone
    if (subfields[0] != u'$')
        return u"指示符之后须是“$”和子字段代码";
    for (std::size_t at = 0; at < subfields.size();) {
        const std::size_t next = std::min(subfields.find(u'$', at + 1), subfields.size());
        const std::u16string_view piece = subfields.substr(at + 1, next - at - 1);
        if (piece.empty())
            return u"有“$”之后没有子字段代码";
        const std::optional<std::u16string> value = ValueOf(piece.substr(1));
        if (!value)
            return u"有无法识别的“{…}”记号";
        field.text += u'\x1F';
        field.text += piece[0];
        field.text += *value;
        at = next;
    }
    return {};
}

namespace {

// The record of one block of lines (each field's continuations joined to it; `numbers` the line each
// begins on), or why it makes none.
MarcTextRecord RecordOf(const std::vector<std::u16string>& lines, const std::vector<std::size_t>& numbers,
                        RecordEncoding counts) {
    MarcTextRecord read;
    const std::size_t first = numbers.front();
    read.line = first;
    const auto refuse = [&read](std::size_t line, const std::u16string& why) {
        read.error = u"第" + DecimalText(static_cast<long long>(line)) + u"行：" + why;
        read.errorLine = line;
        return read;
    };
    const std::u16string& head = lines.front();
    if (!head.starts_with(u"=LDR  "))
        return refuse(first, u"记录须以“=LDR  ”和记录头标开始");
    const std::optional<std::u16string> leader = ValueOf(std::u16string_view(head).substr(6));
    if (!leader || leader->size() != 24)
        return refuse(first, u"记录头标须是24个字符");
    std::vector<RecordField> fields;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        RecordField field;
        const std::u16string why = ReadMarcTextField(lines[i], field);
        if (!why.empty())
            return refuse(numbers[i], why);
        fields.push_back(std::move(field));
    }
    if (const std::optional<Overflow> over = Iso2709Overflow(fields, counts))
        return refuse(numbers[1 + over->field], over->record ? u"记录超过99999字节" : u"字段超过9999字节");
    if (fields.empty())
        return refuse(first, u"记录没有字段");
    read.record = ComposeRecord(*leader, fields, counts);
    return read;
}

}  // namespace

namespace {

// The MARC text of the parts read.
template <class Out>
void WriteMarcText(const RecordParts& parts, Out& out) {
    // The leader as the standard record sets its fixed places (MARC 21's leader/09 "a": the text is
    // Unicode), its numbers the record's own: read back, they are counted anew.
    out.Ascii("=LDR  ");
    for (const char c : parts.leader) {  // plain ASCII
        const char16_t unit = static_cast<unsigned char>(c);
        AppendEscaped(out, std::u16string_view(&unit, 1), true);
    }
    for (const StandardField& field : parts.fields) {
        out.Ascii("\r\n=");
        out.Text(field.tag);
        out.Ascii("  ");
        if (ControlField(field.tag, field.text)) {
            AppendEscaped(out, field.text, true);
            continue;
        }
        const std::u16string_view data = field.text;
        for (std::size_t k = 0; k < 2; ++k) {
            const char16_t indicator = k < data.size() && data[k] != u' ' && data[k] != u'\x1F' ? data[k] : kBlank;
            out.Text(std::u16string_view(&indicator, 1));
        }
        // Subfields from the first delimiter on; a field without one (indicators alone) has none.
        Iso2709::ForEachSubfield(data, [&out](const Iso2709::Subfield& subfield) {
            if (subfield.code != 0) {
                const char16_t code[2] = {u'$', subfield.code};
                out.Text(std::u16string_view(code, 2));
                AppendEscaped(out, subfield.value, false);
            }
            return true;
        });
    }
    out.Ascii("\r\n");
}

}  // namespace

std::u16string MarcTextOf(std::u16string_view record, RecordEncoding counts) {
    thread_local RecordParts parts;
    ReadStandardParts(record, parts, counts);
    std::u16string text;
    TextOut out{text};
    WriteMarcText(parts, out);
    return text;
}

namespace {

// A value of GBK bytes appended as UTF-8 with its mnemonics (as AppendEscaped writes its text): false,
// `out` as it was, when its characters are not held at exactly those bytes.
bool AppendEscapedGbk(std::string& out, std::string_view gbk, bool fixed) {
    const std::size_t start = out.size();
    if (!AppendExactGbkAsUtf8(out, gbk))
        return false;
    // The characters MARC text marks are plain ASCII, which no other character's UTF-8 bytes hold.
    const auto marked = [fixed](char c) { return c == '$' || c == '\\' || c == '{' || c == '}' || (fixed && c == ' '); };
    if (std::none_of(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), marked))
        return true;
    const std::string written = out.substr(start);
    out.resize(start);
    Utf8Out to{out};
    for (const char c : written) {
        if (!marked(c)) {
            out += c;
            continue;
        }
        const char16_t unit = static_cast<unsigned char>(c);
        AppendEscaped(to, std::u16string_view(&unit, 1), fixed);
    }
    return true;
}

// The MARC text of a whole GBK record whose bytes lie as its numbers say, written straight from its
// bytes, each value GBK to UTF-8 in one pass: what WriteMarcText writes of its parts. False, `out` as it
// was, for a record that must be read from its parts (a field whose opening, or a subfield code, is not
// plain ASCII; a value not held at its very bytes).
bool AppendMarcTextOfGbkBytes(const Iso2709::Record& record, std::string& out, ExportNotes* notes) {
    const std::string_view bytes = record.Bytes();
    if (!record.WholeGbk() || bytes.size() < kLeaderLength)
        return false;
    const std::optional<Iso2709::Laid> laid = record.Layout();
    if (!laid)
        return false;
    const std::size_t at = out.size();
    const auto refuse = [&out, at] {
        out.resize(at);
        return false;
    };
    out += "=LDR  ";
    if (!AppendEscapedGbk(out, StandardLeaderOfBytes(bytes, *laid), true))
        return refuse();
    bool irregular = false;
    const bool written = ForEachLaidField(bytes, *laid, [&](const LaidField& field) {
        irregular = irregular || !field.beginsRight;
        out += "\r\n=";
        out.append(field.tag);
        out += "  ";
        if (field.control)
            return AppendEscapedGbk(out, field.bytes, true);
        const std::string_view data = field.bytes;
        for (std::size_t k = 0; k < 2; ++k)
            out += k < data.size() && data[k] != ' ' && data[k] != '\x1F' ? data[k] : '\\';
        bool held = true;
        Iso2709::ForEachSubfield(data, [&out, &held](const Iso2709::ByteSubfield& subfield) {
            if (subfield.code == 0)
                return true;
            if (static_cast<unsigned char>(subfield.code) >= 0x80) {
                held = false;  // a code that is a character's first byte
                return false;
            }
            out += '$';
            out += subfield.code;
            held = AppendEscapedGbk(out, subfield.value, false);
            return held;
        });
        return held;
    });
    if (!written)
        return refuse();
    out += "\r\n";
    if (notes && irregular)
        ++notes->irregular;
    return true;
}

}  // namespace

void AppendMarcText(const Iso2709::Record& record, std::string& out, ExportNotes* notes) {
    if (AppendMarcTextOfGbkBytes(record, out, notes))
        return;
    thread_local RecordParts parts;
    ReadStandardParts(record, parts, notes);
    Utf8Out to{out};
    WriteMarcText(parts, to);
}

std::vector<MarcTextRecord> ReadMarcText(std::u16string_view text, RecordEncoding counts, std::size_t firstLine) {
    std::vector<MarcTextRecord> records;
    std::vector<std::u16string> lines;  // the record's lines, continuations joined
    std::vector<std::size_t> numbers;   // the line each of them begins on
    const auto end = [&] {
        if (!lines.empty())
            records.push_back(RecordOf(lines, numbers, counts));
        lines.clear();
        numbers.clear();
    };
    // The first line of the record in hand with a terminator or a NUL in it, and which.
    std::size_t controlLine = 0;
    char16_t control = 0;
    const auto endRecord = [&] {
        if (controlLine != 0 && !lines.empty()) {
            MarcTextRecord refused;
            refused.line = numbers.front();
            refused.errorLine = controlLine;
            static constexpr char16_t kHex[] = u"0123456789ABCDEF";
            refused.error = u"第" + DecimalText(static_cast<long long>(controlLine)) + u"行：有控制字符0x" +
                            kHex[control >> 4] + kHex[control & 0xF] + u"（MARC文本以“=”和“$”表示字段与子字段）";
            records.push_back(std::move(refused));
            lines.clear();
            numbers.clear();
        }
        controlLine = 0;
        end();
    };
    const std::vector<std::u16string_view> all = MarcTextLines(text);
    for (std::size_t index = 0; index < all.size(); ++index) {
        const std::size_t number = firstLine + index;
        const std::u16string_view line = all[index];
        if (line.find_first_not_of(u" \t") == std::u16string_view::npos) {
            endRecord();
            continue;
        }
        const std::size_t raw = line.find_first_of(std::u16string_view(u"\x1D\x1E\x1F\0", 4));
        if (raw != std::u16string_view::npos && controlLine == 0) {
            controlLine = number;
            control = line[raw];
        }
        if (line.front() != u'=' && !lines.empty()) {
            lines.back() += line;  // a field's text going on
        } else {
            lines.emplace_back(line);
            numbers.push_back(number);
        }
    }
    endRecord();
    return records;
}

std::u16string WithVisibleNonSorting(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        if (c == kNonSortingBegin)
            out += kNonSortingBeginMark;
        else if (c == kNonSortingEnd)
            out += kNonSortingEndMark;
        else
            out += c;
    }
    return out;
}

std::optional<std::u16string> MarcTextOfBytes(std::string_view bytes, bool& readAsGbk, std::size_t& badLine) {
    readAsGbk = false;
    badLine = 0;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const std::optional<std::size_t> bad = FirstNonUtf8Byte(bytes);
    if (!bad)
        return BytesToText(bytes);
    std::u16string gbk = GbkToText(bytes);
    if (gbk.find(u'\uFFFD') == std::u16string::npos) {
        readAsGbk = true;
        return gbk;
    }
    badLine = 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(*bad), '\n'));
    return std::nullopt;
}

std::vector<std::u16string_view> MarcTextLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    for (std::size_t at = 0;;) {
        const std::size_t stop = std::min(text.find(u'\n', at), text.size());
        std::u16string_view line = text.substr(at, stop - at);
        if (line.ends_with(u'\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        if (stop == text.size())
            return lines;
        at = stop + 1;
    }
}

bool IsMarcText(std::u16string_view text) {
    if (text.starts_with(u"\uFEFF"))
        text.remove_prefix(1);
    return text.starts_with(u"=LDR");
}

}  // namespace Decode
