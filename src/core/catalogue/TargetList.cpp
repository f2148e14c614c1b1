#include "catalogue/TargetList.h"

#include <charconv>

namespace Catalogue {

namespace {

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool ReadNumber(std::string_view text, int low, int high, int& value) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < low || number > high)
        return false;
    value = number;
    return true;
}

void Set(Target& target, std::string_view key, std::string_view value) {
    if (key == "host") {
        target.host = std::string(value);
    } else if (key == "port") {
        ReadNumber(value, 1, 65535, target.port);
    } else if (key == "database") {
        target.database = std::string(value);
    } else if (key == "syntax") {
        if (value == "marc21")
            target.syntax = Syntax::Marc21;
        else if (value == "unimarc")
            target.syntax = Syntax::Unimarc;
    } else if (key == "charset") {
        if (value == "utf-8")
            target.charset = Charset::Utf8;
        else if (value == "marc-8")
            target.charset = Charset::Marc8;
        else if (value == "gbk")
            target.charset = Charset::Gbk;
    } else if (key == "user") {
        target.user = std::string(value);
    } else if (key == "timeout") {
        ReadNumber(value, 1, 600, target.timeoutSeconds);
    } else if (key == "batch") {
        if (value == "yes" || value == "no")
            target.batchFallback = value == "yes";
    }
}

}  // namespace

std::vector<Target> ReadTargetList(std::string_view text) {
    std::vector<Target> targets;
    bool inSection = false;
    const auto close = [&] {
        if (inSection && targets.back().host.empty())
            targets.pop_back();
    };
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        if (line.front() == '[' && line.back() == ']' && line.size() > 2) {
            close();
            targets.push_back({});
            targets.back().name = std::string(Trimmed(line.substr(1, line.size() - 2)));
            inSection = true;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos)
            continue;
        Set(targets.back(), Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1)));
    }
    close();
    return targets;
}

std::string WriteTargetList(const std::vector<Target>& targets) {
    std::string text = "# Brevora 的公共目录（Z39.50/SRU 检索目标）。密码不写入此文件。\n";
    for (const Target& target : targets) {
        text += "\n[" + target.name + "]\n";
        text += "host = " + target.host + "\n";
        if (!target.Sru()) {
            text += "port = " + std::to_string(target.port) + "\n";
            text += "database = " + target.database + "\n";
        }
        text += std::string("syntax = ") + (target.syntax == Syntax::Unimarc ? "unimarc" : "marc21") + "\n";
        text += std::string("charset = ") +
                (target.charset == Charset::Gbk ? "gbk" : target.charset == Charset::Marc8 ? "marc-8" : "utf-8") +
                "\n";
        text += "user = " + target.user + "\n";
        text += "timeout = " + std::to_string(target.timeoutSeconds) + "\n";
        text += std::string("batch = ") + (target.batchFallback ? "yes" : "no") + "\n";
    }
    return text;
}

std::vector<Target> DefaultTargets() {
    return {
        {"国家图书馆联合目录", "202.96.31.29", 2100, "uacn_bib", Syntax::Unimarc, Charset::Gbk, "", "", 10, false},
        {"上海图书馆联合目录", "218.1.116.77", 2100, "uacn_bib", Syntax::Unimarc, Charset::Gbk, "", "", 10, false},
        {"美国国会图书馆", "z3950.loc.gov", 7090, "Voyager", Syntax::Marc21, Charset::Marc8, "", "", 10, false},
    };
}

}  // namespace Catalogue
