// The journal's cost per tick: 1,000 steps of a batch run (a hit of one record or a miss, alternately),
// each committed to the journal before the next, as the run commits them; the median and the worst
// step. A run ticks every 100 ms, so 1,000 entries take at least 100 s: the journal's share of that
// floor is the sum of its steps (reported as floor_share_percent).
#include "batch/BatchRun.h"
#include "journal/RunJournal.h"
#include "marc/RecordFile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void BM_Journal_1000Ticks(benchmark::State& state) {
    std::ifstream in(std::filesystem::path(BREVORA_FIXTURES_DIR) / "catalogue.iso", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::u16string record = Decode::RecordFileText(Decode::SplitRecordFile(bytes).front(), Decode::FileEncoding::Gbk);
    std::vector<std::u16string> list;
    for (int i = 0; i < 1000; ++i) {
        const std::string digits = std::to_string(10000 + i);
        list.push_back(u"97870000" + std::u16string(digits.begin(), digits.end()));
    }
    Search::SearchOutcome hit;
    hit.kind = Search::OutcomeKind::Records;
    hit.records = {Iso2709::Record::OfText(record, Decode::RecordEncoding::Gbk)};
    Search::SearchOutcome miss;
    miss.kind = Search::OutcomeKind::NothingFound;
    std::vector<double> steps;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("brevora-bench-journal-" + std::to_string(::getpid()) + ".sqlite"))
                                     .string();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path + suffix);
        Journal::RunJournal journal(path);
        Batch::BatchRun run;
        run.Observe(&journal);
        run.Load(list);
        run.Start();
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i) {
            const auto start = std::chrono::steady_clock::now();
            run.Step(i % 2 == 0 ? hit : miss);
            steps.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        state.PauseTiming();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path + suffix);
        state.ResumeTiming();
    }
    std::sort(steps.begin(), steps.end());
    double sum = 0;
    for (const double step : steps)
        sum += step;
    const double runs = static_cast<double>(state.iterations());
    state.counters["median_ms"] = steps[steps.size() / 2];
    state.counters["worst_ms"] = steps.back();
    state.counters["floor_share_percent"] = sum / runs / 100000.0 * 100.0;
}
BENCHMARK(BM_Journal_1000Ticks)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
