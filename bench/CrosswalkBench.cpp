// MARC 21 to CNMARC: 100,000 records converted (the MARC 21 samples beside the project, or the MARC 21
// records of the project's catalogue, in turn). Goal: under 2 s.
#include "Decode.h"
#include "crosswalk/Crosswalk.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::vector<std::u16string> Marc21Records() {
    std::vector<std::u16string> records;
    const auto read = [&](const std::filesystem::path& path, Decode::FileEncoding encoding) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const auto piece : Decode::SplitRecordFile(bytes)) {
            std::u16string record = Decode::RecordFileText(piece, encoding);
            if (!Crosswalk::Marc21ToCnmarc(record, Decode::CountsOf(encoding)).record.empty())
                records.push_back(std::move(record));
        }
    };
    const std::filesystem::path samples = BREVORA_SAMPLES_DIR;
    for (const char* name : {"indexdata-yaz__marc21_marccol1_utf8_19recs.marc", "edsu-pymarc__marc21_marc_20recs.dat",
                             "internetarchive-openlibrary__marc21_utf8_chinese_880.mrc"}) {
        if (std::filesystem::exists(samples / name))
            read(samples / name, Decode::FileEncoding::Utf8);
    }
    if (records.empty())
        read(std::filesystem::path(BREVORA_FIXTURES_DIR) / "catalogue.iso", Decode::FileEncoding::Gbk);
    return records;
}

void BM_Convert100000Marc21Records(benchmark::State& state) {
    const std::vector<std::u16string> records = Marc21Records();
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (std::size_t i = 0; i < 100000; ++i) {
            const Crosswalk::Converted converted =
                Crosswalk::Marc21ToCnmarc(records[i % records.size()], Decode::RecordEncoding::Utf8);
            bytes += converted.record.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["kinds_of_record"] = static_cast<double>(records.size());
    state.counters["goal_ms"] = 2000;
}
BENCHMARK(BM_Convert100000Marc21Records)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
