// The MARC export of 200,000 hits in each of its types, through the hit list as the window exports them,
// against writing the same bytes with dd conv=fsync (and copying them with cp).
#include "Decode.h"
#include "hits/HitExport.h"
#include "export/ExportFormats.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
constexpr int kRows = 200000;

struct Rows {
    std::vector<std::u16string> records;
    std::vector<std::u16string_view> views;
    std::size_t bytes = 0;
    Hits::HitList hits;
};

void Fill(Rows& r) {
    {
        std::ifstream in(fs::path(BREVORA_FIXTURES_DIR) / "catalogue.iso", std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::u16string> catalogue;
        for (const auto piece : Decode::SplitRecordFile(file))
            catalogue.push_back(Decode::GbkToText(piece));
        for (int i = 0; i < kRows; ++i)
            r.records.push_back(catalogue[static_cast<std::size_t>(i) % catalogue.size()]);
        for (const auto& record : r.records)
            r.views.emplace_back(record);
        r.bytes = Decode::ExportBytes(r.views).size();
        for (const auto& record : r.records)
            r.hits.Add(Hits::MakeHit(record, Decode::RecordEncoding::Gbk, {}, Hits::Origin::BatchEntry, {}));
    }
}

Rows& TheRows() {
    static Rows rows;
    static const bool filled = (Fill(rows), true);
    (void)filled;
    return rows;
}

fs::path Scratch(const char* name) {
    return fs::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
}

// The export's six types as the save dialog lists them (the table of export formats): 0 and 1 write the
// same lines, 2 standard ISO 2709, 3 MARCXML, 4 standard ISO 2709 in UTF-8, 5 MARC text.
void Export(int type, const std::string& path, Rows& rows) {
    const Export::ExportFormat* format = Export::DialogFormat(type);
    if (format == nullptr)
        throw std::logic_error("the save dialog has no type " + std::to_string(type));
    Decode::ExportNotes notes;
    Hits::ExportHits(path, *format, rows.hits, notes);
}

// A benchmark run once for each type Export writes, timed in milliseconds of wall time.
void EachExportType(benchmark::internal::Benchmark* b) {
    b->ArgName("type")->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_Export200000Rows(benchmark::State& state) {
    Rows& rows = TheRows();
    const int type = static_cast<int>(state.range(0));
    const fs::path out = Scratch("brevora-export-");
    for (auto _ : state) {
        fs::remove(out);
        Export(type, out.string(), rows);
    }
    const auto bytes = static_cast<int64_t>(fs::file_size(out));
    fs::remove(out);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["rows"] = kRows;
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Export200000Rows)->Apply(EachExportType);

// The same export's bytes made and thrown away, piece by piece, without a file: the program's own share
// of an export's time (the rest is the system's writing and syncing).
void BM_Render200000Rows(benchmark::State& state) {
    Rows& rows = TheRows();
    const Export::ExportFormat* format = Export::DialogFormat(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        Decode::ExportNotes notes;
        const Files::ExportPieces next = Export::FormatPieces(
            *format, rows.hits.Count(), [&rows](std::size_t index) { return &rows.hits.At(index).Value(); }, notes);
        std::string piece;
        bytes = 0;
        while (next(piece)) {
            bytes += piece.size();
            piece.clear();
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Render200000Rows)->Apply(EachExportType);

// Times `command` (a whole process, run by the shell) copying the file at `source` to a new file, then
// removes both.
void TimeCopy(benchmark::State& state, const fs::path& source, const std::string& name,
              const std::function<std::string(const fs::path& from, const fs::path& to)>& command) {
    const fs::path target = Scratch("brevora-export-copy-");
    const std::string line = command(source, target);
    for (auto _ : state) {
        fs::remove(target);
        if (std::system(line.c_str()) != 0)
            state.SkipWithError((name + " failed").c_str());
    }
    const auto bytes = static_cast<int64_t>(fs::file_size(source));
    fs::remove(source);
    fs::remove(target);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

// The same bytes as the export of that type wrote, copied to a new file by dd with conv=fsync as a
// whole process: the pace the export is held against (at least half of it).
void BM_DdConvFsyncSameBytes(benchmark::State& state) {
    const fs::path source = Scratch("brevora-export-source-");
    fs::remove(source);
    Export(static_cast<int>(state.range(0)), source.string(), TheRows());
    TimeCopy(state, source, "dd", [](const fs::path& from, const fs::path& to) {
        return "dd if='" + from.string() + "' of='" + to.string() + "' bs=1M conv=fsync status=none";
    });
}
BENCHMARK(BM_DdConvFsyncSameBytes)->Apply(EachExportType);

// The same bytes already on disk, copied by cp as a whole process (no fsync, unlike the export).
void BM_CopySameBytesWithCp(benchmark::State& state) {
    const fs::path source = Scratch("brevora-export-source-");
    std::ofstream(source, std::ios::binary) << Decode::ExportBytes(TheRows().views);
    TimeCopy(state, source, "cp", [](const fs::path& from, const fs::path& to) {
        return "cp '" + from.string() + "' '" + to.string() + "'";
    });
}
BENCHMARK(BM_CopySameBytesWithCp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
