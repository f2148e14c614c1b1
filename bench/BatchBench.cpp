// Loading an ISBN list of 1,000,000 lines (10 % of them repeats), with and without de-duplication; the
// figure to hold against is `awk '!seen[$0]++' FILE > /dev/null` on the same file (bench/compare-awk.sh).
#include "batch/IsbnListFile.h"

#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
