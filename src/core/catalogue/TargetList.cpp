#include "catalogue/TargetList.h"

#include <algorithm>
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

// Sets one key; gives what is wrong with the line (empty when nothing is).
std::string Set(Target& target, std::string_view key, std::string_view value) {
    const std::string quoted = "“" + std::string(value) + "”";
    if (key == "host") {
        target.host = std::string(value);
    } else if (key == "port") {
        if (!ReadNumber(value, 1, 65535, target.port))
            return "端口" + quoted + "不是1到65535之间的数，使用" + std::to_string(target.port);
    } else if (key == "database") {
        target.database = std::string(value);
    } else if (key == "syntax") {
        if (value == "marc21")
            target.syntax = Syntax::Marc21;
        else if (value == "unimarc")
            target.syntax = Syntax::Unimarc;
        else
            return "记录格式" + quoted + "应为marc21或unimarc";
    } else if (key == "charset") {
        if (value == "utf-8")
            target.charset = Charset::Utf8;
        else if (value == "marc-8")
            target.charset = Charset::Marc8;
        else if (value == "gbk")
            target.charset = Charset::Gbk;
        else
            return "字符集" + quoted + "应为utf-8、marc-8或gbk";
    } else if (key == "user") {
        target.user = std::string(value);
    } else if (key == "timeout") {
        if (!ReadNumber(value, 1, 600, target.timeoutSeconds))
            return "超时" + quoted + "不是1到600之间的秒数，使用" + std::to_string(target.timeoutSeconds);
    } else if (key == "batch") {
        if (value == "yes" || value == "no")
            target.batchFallback = value == "yes";
        else
            return "batch" + quoted + "应为yes或no";
    } else if (key == "own") {
        if (value == "yes" || value == "no")
            target.ownCatalogue = value == "yes";
        else
            return "own" + quoted + "应为yes或no";
    } else if (key == "cnmarc") {
        if (value == "yes" || value == "no")
            target.convertToCnmarc = value == "yes";
        else
            return "cnmarc" + quoted + "应为yes或no";
    } else if (key == "password") {
        return "密码不写在此文件中，已忽略；请在“公共目录设置”中输入（保存在桌面的密钥环中）";
    } else {
        return "不认识的设置“" + std::string(key) + "”，已忽略";
    }
    return {};
}

}  // namespace

std::vector<Target> ReadTargetList(std::string_view text, std::vector<std::string>* problems) {
    std::vector<Target> targets;
    std::size_t number = 0;      // the line's number, from 1
    std::size_t sectionLine = 0;  // the line of the section open
    const auto tell = [problems](std::size_t line, const std::string& what) {
        if (problems)
            problems->push_back("第" + std::to_string(line) + "行：" + what);
    };
    const auto close = [&] {
        if (sectionLine == 0)
            return;
        Target& last = targets.back();
        if (last.host.empty()) {
            tell(sectionLine, "检索目标“" + last.name + "”没有地址（host），已略去");
            targets.pop_back();
            return;
        }
        if (last.name.empty())
            last.name = last.host;
        // Each name once: a password is kept in the keyring under the target's name.
        const std::string name = last.name;
        for (int n = 2; std::any_of(targets.begin(), targets.end() - 1,
                                    [&last](const Target& other) { return other.name == last.name; });
             ++n)
            last.name = name + " (" + std::to_string(n) + ")";
        if (last.name != name)
            tell(sectionLine, "名称“" + name + "”重复，改称“" + last.name + "”");
        // One own catalogue: the first one marked.
        if (last.ownCatalogue && std::any_of(targets.begin(), targets.end() - 1,
                                             [](const Target& other) { return other.ownCatalogue; })) {
            last.ownCatalogue = false;
            tell(sectionLine, "只能有一个本馆目录，“" + last.name + "”不作为本馆目录");
        }
    };
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        if (line.front() == '[') {
            close();
            std::string_view name = line.substr(1);
            if (name.ends_with(']'))
                name.remove_suffix(1);
            else
                tell(number, "节名缺少“]”");
            targets.push_back({});
            targets.back().name = std::string(Trimmed(name));
            sectionLine = number;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            tell(number, "不是“名称 = 值”的格式，已忽略");
            continue;
        }
        if (sectionLine == 0) {
            tell(number, "不在任何[检索目标]之下，已忽略");
            continue;
        }
        if (const std::string wrong = Set(targets.back(), Trimmed(line.substr(0, equals)),
                                          Trimmed(line.substr(equals + 1)));
            !wrong.empty())
            tell(number, wrong);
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
        text += std::string("own = ") + (target.ownCatalogue ? "yes" : "no") + "\n";
        text += std::string("cnmarc = ") + (target.convertToCnmarc ? "yes" : "no") + "\n";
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
