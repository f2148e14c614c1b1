#include "Answers.h"

#include "Decode.h"

namespace RecordService {

namespace {

void AppendEscaped(std::string& out, std::string_view utf8) {
    for (const char c : utf8) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
}

// The record string as it stands in the body: without its record terminator and final field terminator.
std::u16string_view WithoutFinalTerminators(std::u16string_view record) {
    if (!record.empty() && record.back() == u'\x1D')
        record.remove_suffix(1);
    if (!record.empty() && record.back() == Decode::kFieldTerminator)
        record.remove_suffix(1);
    return record;
}

std::u16string Title(const std::u16string& record) {
    try {
        return Decode::BuildResultRow(record, nullptr, Decode::RecordEncoding::Gbk)[Decode::kTitleColumn];
    } catch (const Decode::RecordError&) {
        return {};
    }
}

}  // namespace

std::string RecordsBody(const std::vector<const CatalogueRecord*>& records) {
    std::string body = "[";
    std::size_t id = 0;
    for (const CatalogueRecord* record : records) {
        if (id > 0)
            body += ',';
        body += "{\"id\":\"" + std::to_string(++id) + "\",\"title\":\"";
        AppendEscaped(body, Decode::TextToUtf8(Title(record->text)));
        body += "\",\"marcnr\":\"";
        AppendEscaped(body, Decode::TextToUtf8(WithoutFinalTerminators(record->text)));
        body += "\\u001e\"}";
    }
    body += ']';
    return body;
}

std::optional<Switch> SwitchNamed(std::u16string_view word) {
    static constexpr std::pair<std::u16string_view, Switch> kWords[] = {
        {u"err0", Switch::Err0},       {u"err1", Switch::Err1},
        {u"err2", Switch::Err2},       {u"status500", Switch::Status500},
        {u"stall", Switch::Stall},     {u"stallmiddle", Switch::StallMiddle},
        {u"cut", Switch::Cut},         {u"huge", Switch::Huge},
        {u"garbage", Switch::Garbage}, {u"repeat", Switch::Repeat},
    };
    for (const auto& [name, value] : kWords) {
        if (word == name)
            return value;
    }
    return std::nullopt;
}

}  // namespace RecordService
