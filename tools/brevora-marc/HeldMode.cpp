#include "HeldMode.h"

#include "TargetArguments.h"

#include "batch/IsbnListFile.h"
#include "search/Sources.h"
#include "holdings/HoldingAnswer.h"
#include "text/TextCodecs.h"

#include <memory>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace BrevoraMarc {

namespace {

constexpr std::string_view kUsage =
    "usage: brevora-marc held [--syntax marc21|unimarc] [--charset utf-8|marc-8|gbk] [--timeout SECONDS]\n"
    "                         TARGET LIST\n"
    "  TARGET  the library's own catalogue: HOST:PORT/DATABASE for Z39.50, or an SRU base address\n"
    "  LIST    an ISBN list file, read as the batch tab reads it\n"
    "  one line per entry, in list order: the entry, a tab, and \xE6\x9C\xAC\xE9\xA6\x86\xE5\xB7\xB2\xE6\x9C\x89 (held)"
    " or \xE6\x9C\xAA\xE5\x85\xA5\xE8\x97\x8F (not held),\n"
    "  or \xE6\x97\xA0\xE6\xB3\x95\xE6\xA3\x80\xE7\xB4\xA2 (could not be checked), a tab and the reason,\n"
    "  or \xE4\xB8\x8D\xE6\x98\xAF\xE6\x9C\x89\xE6\x95\x88\xE7\x9A\x84ISBN for a line that holds no ISBN\n"
    "  exit status: 0 every entry checked, 1 some could not be, 2 usage or an unreadable list\n";

int Usage() {
    std::cerr << kUsage;
    return 2;
}

const char* ListTrouble(Batch::ListOutcome outcome) {
    switch (outcome) {
        case Batch::ListOutcome::NotRegularFile: return "it is not a regular file";
        case Batch::ListOutcome::NotText: return "it is not a text file";
        default: return "it cannot be opened or read";
    }
}

}  // namespace

int Held(int argc, char** argv) {
    const std::optional<TargetArguments> arguments = ReadTargetArguments(argc, argv, /*outputEncoding=*/false);
    if (!arguments || arguments->words.size() != 1)
        return Usage();
    const std::string list(arguments->words[0]);
    const Batch::IsbnListRead read = Batch::ReadIsbnListFile(list, /*dedupe=*/false);
    if (read.outcome != Batch::ListOutcome::Read) {
        std::cerr << "brevora-marc: the list " << list << " cannot be used: " << ListTrouble(read.outcome) << '\n';
        return 2;
    }
    const std::unique_ptr<const Search::Source> own = Search::CatalogueOf(arguments->target);
    bool every = true;
    for (const std::u16string& entry : read.lines) {
        const Holdings::HoldingAnswer answer = Holdings::AskHolding(*own, entry);
        std::string line = Decode::TextToUtf8(entry);
        if (answer.holding == Holdings::Holding::Unchecked && answer.reason == Holdings::kNoIsbn) {
            // No ISBN to ask by: neither held nor not held (an order for it would be a guess).
            line += "\t" + Decode::TextToUtf8(Holdings::kNoIsbn) + "\n";
            std::fwrite(line.data(), 1, line.size(), stdout);
            every = false;
            continue;
        }
        switch (answer.holding) {
            case Holdings::Holding::Held: line += "\t\xE6\x9C\xAC\xE9\xA6\x86\xE5\xB7\xB2\xE6\x9C\x89"; break;  // 本馆已有
            case Holdings::Holding::Missing: line += "\t\xE6\x9C\xAA\xE5\x85\xA5\xE8\x97\x8F"; break;           // 未入藏
            default:
                line += "\t\xE6\x97\xA0\xE6\xB3\x95\xE6\xA3\x80\xE7\xB4\xA2\t" + Decode::TextToUtf8(answer.reason);  // 无法检索
                every = false;
                break;
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);  // each line as soon as it is known: a long list shows its progress
    }
    return every ? 0 : 1;
}

}  // namespace BrevoraMarc
