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
            if (!Decode::GetMarcField(record, u"200a", Decode::RecordEncoding::Gbk).empty())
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
            benchmark::DoNotOptimize(Decode::BuildResultRow(record, nullptr, Decode::RecordEncoding::Gbk));
        }
    }
    Report(state, answer);
}
BENCHMARK(BM_BuildResultRow_399Cnmarc)->Unit(benchmark::kMillisecond);

// One row per record, for an ordinary record and for the hostile one whose 2,727 entries share one
// 9,999-byte field: the bytes of record per second should be of the same order for both.
void RowsPerKilobyte(benchmark::State& state, const std::u16string& record) {
    const auto bytes = static_cast<int64_t>(Decode::TextToGbk(record).size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Decode::BuildResultRow(record, nullptr, Decode::RecordEncoding::Gbk));
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["record_bytes"] = static_cast<double>(bytes);
}

void BM_BuildResultRow_OrdinaryRecord(benchmark::State& state) {
    RowsPerKilobyte(state, CnmarcAnswer().records.front());
}
BENCHMARK(BM_BuildResultRow_OrdinaryRecord)->Unit(benchmark::kMicrosecond);

const std::u16string& EntriesSharingOneLargeField() {
    static const std::u16string record =
        ReadRecords(std::filesystem::path(BREVORA_FIXTURES_DIR) / "overlapping.iso").front();
    return record;
}

void BM_BuildResultRow_EntriesSharingOneLargeField(benchmark::State& state) {
    RowsPerKilobyte(state, EntriesSharingOneLargeField());
}
BENCHMARK(BM_BuildResultRow_EntriesSharingOneLargeField)->Unit(benchmark::kMicrosecond);

// Its display text is as long as the entries make it (13.6 million characters): the cost should follow
// the text written, not the fields decoded.
void BM_MarcToDisplayText_EntriesSharingOneLargeField(benchmark::State& state) {
    std::size_t characters = 0;
    for (auto _ : state) {
        const std::u16string text = Decode::MarcToDisplayText(EntriesSharingOneLargeField(), Decode::RecordEncoding::Gbk);
        characters = text.size();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(characters * sizeof(char16_t)));
    state.counters["text_characters"] = static_cast<double>(characters);
}
BENCHMARK(BM_MarcToDisplayText_EntriesSharingOneLargeField)->Unit(benchmark::kMillisecond);

void BM_MarcToDisplayText_399Cnmarc(benchmark::State& state) {
    const Answer& answer = CnmarcAnswer();
    for (auto _ : state) {
        for (const auto& record : answer.records) {
            benchmark::DoNotOptimize(Decode::MarcToDisplayText(record, Decode::RecordEncoding::Gbk));
        }
    }
    Report(state, answer);
}
BENCHMARK(BM_MarcToDisplayText_399Cnmarc)->Unit(benchmark::kMillisecond);

void BM_GetMarcFieldFreshRecord_200a(benchmark::State& state) {
    const Answer& answer = CnmarcAnswer();
    for (auto _ : state) {
        for (const auto& record : answer.records) {
            benchmark::DoNotOptimize(Decode::GetMarcField(record, u"200a", Decode::RecordEncoding::Gbk));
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
