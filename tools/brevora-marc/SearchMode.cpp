#include "SearchMode.h"

#include "LossNotes.h"
#include "RecordsOut.h"

#include "marc/ExportFormats.h"
#include "marc/RecordError.h"
#include "search/CatalogueSource.h"
#include "text/TextCodecs.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace BrevoraMarc {

namespace {

constexpr std::string_view kUsage =
    "usage: brevora-marc search [--syntax marc21|unimarc] [--charset utf-8|marc-8|gbk] [--timeout SECONDS]\n"
    "                           [--output-encoding gbk|utf-8]\n"
    "                           TARGET isbn|title|series VALUE [rows|text|danchen|jinpan|mrc|marcxml]\n"
    "  TARGET  HOST:PORT/DATABASE for Z39.50, or an http:// or https:// base address for SRU\n"
    "  the output as for a file (rows if left out; --output-encoding for mrc); at most 100 records\n"
    "  exit status: 0 records written, 1 none found (or some could not be read), 2 usage, no answer or a\n"
    "  diagnostic of the target (told on standard error)\n";

int Usage() {
    std::cerr << kUsage;
    return 2;
}

// "HOST:PORT/DATABASE" into the target; false when it is not of that form.
bool ReadZ3950(std::string_view text, Catalogue::Target& target) {
    const std::size_t slash = text.find('/');
    const std::size_t colon = text.rfind(':', slash);
    if (slash == std::string_view::npos || colon == std::string_view::npos || colon == 0 ||
        slash + 1 >= text.size())
        return false;
    int port = 0;
    for (const char c : text.substr(colon + 1, slash - colon - 1)) {
        if (c < '0' || c > '9' || port > 65535)
            return false;
        port = port * 10 + (c - '0');
    }
    if (port <= 0 || port > 65535)
        return false;
    target.host = std::string(text.substr(0, colon));
    target.port = port;
    target.database = std::string(text.substr(slash + 1));
    return true;
}

}  // namespace

int Search(int argc, char** argv) {
    Catalogue::Target target;
    Decode::RecordEncoding output = Decode::RecordEncoding::Gbk;
    std::vector<std::string_view> words;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--syntax" && hasValue) {
            const std::string_view value = argv[++i];
            if (value != "marc21" && value != "unimarc")
                return Usage();
            target.syntax = value == "unimarc" ? Catalogue::Syntax::Unimarc : Catalogue::Syntax::Marc21;
        } else if (arg == "--charset" && hasValue) {
            const std::string_view value = argv[++i];
            if (value == "utf-8" || value == "UTF-8")
                target.charset = Catalogue::Charset::Utf8;
            else if (value == "marc-8" || value == "MARC-8")
                target.charset = Catalogue::Charset::Marc8;
            else if (value == "gbk" || value == "GBK")
                target.charset = Catalogue::Charset::Gbk;
            else
                return Usage();
        } else if (arg == "--output-encoding" && hasValue) {
            const std::string_view value = argv[++i];
            if (value == "utf-8" || value == "UTF-8")
                output = Decode::RecordEncoding::Utf8;
            else if (value != "gbk" && value != "GBK")
                return Usage();
        } else if (arg == "--timeout" && hasValue) {
            const int seconds = std::atoi(argv[++i]);
            if (seconds <= 0 || seconds > 600)
                return Usage();
            target.timeoutSeconds = seconds;
        } else {
            words.push_back(arg);
        }
    }
    if (words.size() < 3 || words.size() > 4)
        return Usage();
    const std::string_view address = words[0];
    if (address.starts_with("http://") || address.starts_with("https://"))
        target.host = std::string(address);
    else if (!ReadZ3950(address, target))
        return Usage();
    target.name = std::string(address);
    Search::SearchKind kind;
    if (words[1] == "isbn")
        kind = Search::SearchKind::Isbn;
    else if (words[1] == "title")
        kind = Search::SearchKind::Title;
    else if (words[1] == "series")
        kind = Search::SearchKind::SeriesTitle;
    else
        return Usage();
    const Decode::ExportFormat* format =
        Decode::NamedFormat(words.size() == 4 ? words[3] : "rows", output);
    if (!format)
        return Usage();

    const Search::CatalogueSource source(target);
    const Search::SearchOutcome outcome = source.Find({kind, Decode::BytesToText(words[2]), 100});
    if (outcome.kind == Search::OutcomeKind::Failed || outcome.kind == Search::OutcomeKind::Refused) {
        std::cerr << "brevora-marc: " << Decode::TextToUtf8(outcome.message) << '\n';
        return 2;
    }
    // Records the target sent that could not be passed on whole: named, never cut.
    for (const std::u16string& why : outcome.refused)
        std::cerr << "brevora-marc: " << Decode::TextToUtf8(why) << '\n';
    for (const std::u16string& what : outcome.flawed)
        std::cerr << "brevora-marc: " << Decode::TextToUtf8(what) << '\n';
    if (outcome.kind == Search::OutcomeKind::NothingFound || outcome.records.empty()) {
        if (outcome.refused.empty())
            std::cerr << "brevora-marc: " << address << " has no record of " << words[2] << '\n';
        return 1;
    }
    std::vector<RecordOut> records;
    for (const std::u16string& record : outcome.records)
        records.push_back({record, {}});
    const bool written = WriteRecords(*format, records, outcome.counts, [](std::size_t i) {
        return "record " + std::to_string(i + 1) + " of the answer";
    });
    return written && outcome.refused.empty() && outcome.flawed.empty() ? 0 : 1;
}

}  // namespace BrevoraMarc
