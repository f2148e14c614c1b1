// Loading an ISBN list of 1,000,000 lines (10 % of them repeats), with and without de-duplication; the
// figure to hold against is `awk '!seen[$0]++' FILE > /dev/null` on the same file (bench/compare-awk.sh).
// A list of one 512 MB line, in bounded memory. And a list of 200 MB (13.3 million distinct ISBN-13 lines) loaded whole with de-duplication: every line
// kept, in order, none twice, or the benchmark reports an error.
#include "batch/IsbnListFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string& ListFile() {
    static const std::string path = [] {
        const auto file =
            std::filesystem::temp_directory_path() / "brevora-bench-isbn-1m.txt";  // kept for awk
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < 1000000; ++i) {
            const int n = i % 10 == 9 ? i - 9 : i;       // every tenth line repeats an earlier one
            out << "978" << (700000000 + n) << "0\r\n";  // distinct 12-digit stems, a wrong check digit
        }
        return file.string();
    }();
    return path;
}

void BM_ReadIsbnList_1M(benchmark::State& state) {
    const bool dedupe = state.range(0) != 0;
    std::size_t kept = 0;
    for (auto _ : state)
        kept = Batch::ReadIsbnListFile(ListFile(), dedupe).lines.size();
    state.counters["lines_kept"] = static_cast<double>(kept);
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_ReadIsbnList_1M)->Arg(0)->Arg(1)->ArgName("dedupe")->Unit(benchmark::kMillisecond);

// The peak of this process's resident memory in megabytes since the last reset.
double PeakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(6)) / 1024.0;
    return -1;
}
void ResetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A list of one line of 512 MB, then one ISBN: the line is read up to its bound and passed over, so the
// memory the load takes stays that of a short list (peak_rss_mb, against the file's 512 MB).
void BM_ReadIsbnList_OneLineOf512MB(benchmark::State& state) {
    const auto file = std::filesystem::temp_directory_path() / "brevora-bench-isbn-one-line.txt";
    {
        std::ofstream out(file, std::ios::binary);
        const std::string block(std::size_t{1} << 20, '7');
        for (int i = 0; i < 512; ++i)
            out << block;
        out << "\r\n7-5360-1234-X\r\n";
    }
    double grown = 0;
    for (auto _ : state) {
        ResetPeakResident();
        const double before = PeakResidentMegabytes();
        const Batch::IsbnListRead read = Batch::ReadIsbnListFile(file.string(), true);
        grown = std::max(grown, PeakResidentMegabytes() - before);
        if (read.lines.size() != 2) {
            state.SkipWithError("the list did not give its two lines");
            break;
        }
    }
    std::filesystem::remove(file);
    state.counters["peak_rss_growth_mb"] = grown;
    state.SetBytesProcessed(state.iterations() * (std::int64_t{512} << 20));
}
BENCHMARK(BM_ReadIsbnList_OneLineOf512MB)->Unit(benchmark::kMillisecond)->Iterations(2);

// The ISBN-13 of stem 978 and the nine digits of `body`, with its check digit.
std::string Isbn13(long long body) {
    std::string isbn = "978" + std::to_string(body);
    int sum = 0;
    for (std::size_t k = 0; k < 12; ++k)
        sum += (isbn[k] - '0') * (k % 2 == 0 ? 1 : 3);
    return isbn + static_cast<char>('0' + (10 - sum % 10) % 10);
}

void BM_ReadIsbnList_200MB(benchmark::State& state) {
    constexpr long long kLines = 200LL * 1000 * 1000 / 15;
    constexpr long long kFirst = 100000000;
    const auto file = std::filesystem::temp_directory_path() / "brevora-bench-isbn-200mb.txt";
    {
        std::ofstream out(file, std::ios::binary);
        std::string block;
        for (long long i = 0; i < kLines; ++i) {
            block += Isbn13(kFirst + i) + "\r\n";
            if (block.size() > (1 << 20)) {
                out << block;
                block.clear();
            }
        }
        out << block;
    }
    const auto utf16 = [](const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); };
    for (auto _ : state) {
        const Batch::IsbnListRead read = Batch::ReadIsbnListFile(file.string(), true);
        if (read.lines.size() != static_cast<std::size_t>(kLines) || read.lines.front() != utf16(Isbn13(kFirst)) ||
            read.lines[kLines / 2] != utf16(Isbn13(kFirst + kLines / 2)) ||
            read.lines.back() != utf16(Isbn13(kFirst + kLines - 1))) {
            state.SkipWithError("the 200 MB list did not load whole and in order");
            break;
        }
    }
    std::filesystem::remove(file);
    state.SetBytesProcessed(state.iterations() * kLines * 15);
}
BENCHMARK(BM_ReadIsbnList_200MB)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
