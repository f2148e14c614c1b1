// The record routines over a realistic service answer: 399 CNMARC records (the batch size), taken from
// the project's catalogue and, where present, the real GBK CNMARC samples, repeated in turn.
#include "Decode.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kAnswerRecords = 399;

std::vector<std::u16string> ReadRecords(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::u16string> records;
    for (const std::string_view piece : Decode::SplitRecordFile(bytes)) {
        records.push_back(Decode::RecordFileText(piece, Decode::FileEncoding::Gbk));
    }
    return records;
}

struct Answer {
    std::vector<std::u16string> records;
    std::size_t gbkBytes = 0;
};

const Answer& CnmarcAnswer() {
    static const Answer answer = [] {
        std::vector<std::u16string> pool;
        for (const auto& record :
             ReadRecords(std::filesystem::path(BREVORA_FIXTURES_DIR) / "catalogue.iso")) {
            if (!Decode::GetMarcField(record, u"200a").empty())
                pool.push_back(record);  // CNMARC only
        }
        const auto samples = std::filesystem::path(BREVORA_SAMPLES_DIR) / "COMBINED__cnmarc_gbk_6recs.iso";
        if (std::filesystem::exists(samples)) {
            for (const auto& record : ReadRecords(samples))
                pool.push_back(record);
        }
        Answer a;
        for (std::size_t i = 0; i < kAnswerRecords; ++i) {
            a.records.push_back(pool[i % pool.size()]);
            a.gbkBytes += Decode::TextToGbk(a.records.back()).size();
        }
        return a;
    }();
    return answer;
}

void Report(benchmark::State& state, const Answer& answer) {
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(answer.records.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(answer.gbkBytes));
    state.counters["records"] = static_cast<double>(answer.records.size());
    state.counters["gbk_bytes"] = static_cast<double>(answer.gbkBytes);
}

void BM_BuildResultRow_399Cnmarc(benchmark::State& state) {
    const Answer& answer = CnmarcAnswer();
    for (auto _ : state) {
        for (const auto& record : answer.records) {
            benchmark::DoNotOptimize(Decode::BuildResultRow(record));
        }
    }
    Report(state, answer);
}
BENCHMARK(BM_BuildResultRow_399Cnmarc)->Unit(benchmark::kMillisecond);

void BM_MarcToDisplayText_399Cnmarc(benchmark::State& state) {
    const Answer& answer = CnmarcAnswer();
    for (auto _ : state) {
        for (const auto& record : answer.records) {
            benchmark::DoNotOptimize(Decode::MarcToDisplayText(record));
        }
    }
    Report(state, answer);
}
BENCHMARK(BM_MarcToDisplayText_399Cnmarc)->Unit(benchmark::kMillisecond);

void BM_GetMarcFieldFreshRecord_200a(benchmark::State& state) {
    const Answer& answer = CnmarcAnswer();
    for (auto _ : state) {
        for (const auto& record : answer.records) {
            benchmark::DoNotOptimize(Decode::GetMarcField(record, u"200a"));
        }
    }
    Report(state, answer);
}
BENCHMARK(BM_GetMarcFieldFreshRecord_200a)->Unit(benchmark::kMillisecond);

void BM_TextToGbk_399Cnmarc(benchmark::State& state) {
    const Answer& answer = CnmarcAnswer();
    for (auto _ : state) {
        for (const auto& record : answer.records) {
            benchmark::DoNotOptimize(Decode::TextToGbk(record));
        }
    }
    Report(state, answer);
}
BENCHMARK(BM_TextToGbk_399Cnmarc)->Unit(benchmark::kMillisecond);

void BM_GbkToText_399Cnmarc(benchmark::State& state) {
    const Answer& answer = CnmarcAnswer();
    std::vector<std::string> bytes;
    for (const auto& record : answer.records)
        bytes.push_back(Decode::TextToGbk(record));
    for (auto _ : state) {
        for (const auto& b : bytes) {
            benchmark::DoNotOptimize(Decode::GbkToText(b));
        }
    }
    Report(state, answer);
}
BENCHMARK(BM_GbkToText_399Cnmarc)->Unit(benchmark::kMillisecond);

void BM_BytesToText_399CnmarcAsUtf8(benchmark::State& state) {
    const Answer& answer = CnmarcAnswer();
    std::string body;
    for (const auto& record : answer.records)
        body += Decode::TextToUtf8(record);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Decode::BytesToText(body));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
    state.counters["utf8_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_BytesToText_399CnmarcAsUtf8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
