#include "CheckMode.h"

#include "MarcTextFile.h"

#include "marc/MarcText.h"
#include "check/RecordCheck.h"
#include "marc/RecordError.h"
#include "text/TextCodecs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace BrevoraMarc {

namespace {

// Prints the findings of record `number`; gives how many there were.
std::size_t Print(std::size_t number, const std::vector<Check::Finding>& findings) {
    std::string out;
    for (const Check::Finding& finding : findings) {
        out += std::to_string(number);
        out += '\t';
        out += finding.tag;
        out += '\t';
        Decode::AppendUtf8(out, finding.message);
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return findings.size();
}

}  // namespace

int Check(const std::string& path, Decode::FileEncoding encoding) {
    std::size_t found = 0;
    bool refused = false;
    const std::optional<std::u16string> text = MarcTextOfFile(path, refused);
    if (refused)
        return 1;
    if (text) {
        std::size_t number = 0;
        // Checked as the records they make in the encoding named (mrc's GBK by default).
        const Decode::RecordEncoding counts = Decode::CountsOf(encoding);
        for (const Decode::MarcTextRecord& read : Decode::ReadMarcText(*text, counts)) {
            ++number;
            found += read.error.empty() ? Print(number, Check::CheckRecord(read.record, counts))
                                        : Print(number, {{"LDR", read.error, read.errorLine}});
        }
        return found > 0 ? 1 : 0;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "brevora-marc: cannot open " << path << ": " << std::strerror(errno) << '\n';
        return 2;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::cerr << "brevora-marc: cannot read " << path << '\n';
        return 2;
    }
    std::size_t number = 0;
    for (const std::string_view piece : Decode::SplitRecordFile(bytes)) {
        ++number;
        std::vector<Check::Finding> findings;
        try {
            findings = Check::CheckRecord(Decode::RecordFileText(piece, encoding), Decode::CountsOf(encoding));
        } catch (const Decode::RecordError& e) {
            findings = {{"LDR", u"记录无法读取（" + Decode::BytesToText(e.what()) + u"）", 1}};
        }
        found += Print(number, findings);
    }
    return found > 0 ? 1 : 0;
}

}  // namespace BrevoraMarc
