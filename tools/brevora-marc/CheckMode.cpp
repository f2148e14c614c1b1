#include "CheckMode.h"

#include "MarcTextFile.h"
#include "RecordChunks.h"

#include "marc/MarcText.h"
#include "check/RecordCheck.h"
#include "marc/RecordError.h"
#include "text/TextCodecs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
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
    MarcTextReader reader;
    switch (reader.Open(path)) {
        case MarcTextReader::Opened::Refused:
            return 1;
        case MarcTextReader::Opened::Read: {
            std::size_t number = 0;
            // Checked as the records they make in the encoding named (mrc's GBK by default).
            const Decode::RecordEncoding counts = Decode::CountsOf(encoding);
            std::vector<Decode::MarcTextRecord> piece;
            while (reader.Next(counts, piece)) {
                for (const Decode::MarcTextRecord& read : piece) {
                    ++number;
                    found += read.error.empty() ? Print(number, Check::CheckRecord(read.record, counts))
                                                : Print(number, {{"LDR", read.error, read.errorLine}});
                }
            }
            return found > 0 ? 1 : 0;
        }
        case MarcTextReader::Opened::NotMarcText:
            break;
    }
    // Read a piece at a time: what the check holds is bounded by the largest record, not the file.
    RecordChunks chunks;
    std::string why;
    if (!chunks.Open(path, why)) {
        std::cerr << "brevora-marc: cannot open " << path << ": " << why << '\n';
        return 2;
    }
    std::size_t number = 0;
    std::string_view chunk;
    while (true) {
        if (!chunks.Next(chunk, why)) {
            std::cerr << "brevora-marc: cannot read " << path << ": " << why << '\n';
            return 2;
        }
        if (chunk.empty())
            break;
        for (const std::string_view piece : Decode::SplitRecordFile(chunk)) {
            ++number;
            std::vector<Check::Finding> findings;
            try {
                const Iso2709::Record record = Decode::RecordOfFile(piece, encoding);
                findings = Check::CheckRecord(record.Text(), record.Counts());
            } catch (const Decode::RecordError& e) {
                findings = {{"LDR", u"记录无法读取（" + Decode::BytesToText(e.what()) + u"）", 1}};
            }
            found += Print(number, findings);
        }
    }
    return found > 0 ? 1 : 0;
}

}  // namespace BrevoraMarc
