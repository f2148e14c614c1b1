// The record editor and the record check: the editor opened on a record of 99,999 bytes (its MARC text
// made, shown and checked once), and the check of 10,000 records. Goals: under 100 ms and under 1 s.
// Runs on Qt's offscreen platform unless a display is named.
#include "Decode.h"
#include "editor/RecordEditor.h"
#include "hits/HitList.h"
#include "login/Skin.h"
#include "check/RecordCheck.h"
#include "marc/RecordComposer.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A CNMARC record of exactly 99,999 GBK bytes: its usual fields and then notes of Chinese text.
std::u16string LargestRecord() {
    std::vector<Decode::RecordField> fields = {
        {u"001", u"012000000001"},
        {u"010", u"  \x1F" u"a978-7-115-27075-7\x1F" u"dCNY99.00"},
        {u"100", u"  \x1F" u"a20021005d1999    kemy0chiy0110    ea"},
        {u"101", u"0 \x1F" u"achi"},
        {u"200", u"1 \x1F" u"a软件加密与解密\x1F" u"f林幼槐主编"}};
    // Fields of 9,000 bytes (4,500 characters of two bytes) until the record is nearly full.
    while (Decode::TextToGbk(Decode::ComposeRecord(u"00000nam0 2200000   450 ", fields, Decode::RecordEncoding::Gbk)).size() < 80000) {
        fields.push_back({u"330", u"  \x1F" u"a" + std::u16string(4500, u'书')});
    }
    std::u16string record = Decode::ComposeRecord(u"00000nam0 2200000   450 ", fields, Decode::RecordEncoding::Gbk);
    // Then one more field that takes the record to 99,999 bytes, counted in GBK.
    const std::size_t bytes = Decode::TextToGbk(record).size();
    const std::size_t left = 99999 - bytes - 12 - 1;  // its directory entry and terminator
    fields.push_back({u"300", u"  \x1F" u"a" + std::u16string(left - 5, u'a')});
    return Decode::ComposeRecord(u"00000nam0 2200000   450 ", fields, Decode::RecordEncoding::Gbk);
}

void BM_EditorOpensTheLargestRecord(benchmark::State& state) {
    Hits::HitList hits;
    const std::u16string record = LargestRecord();
    hits.Add(Hits::MakeHit(record, Decode::RecordEncoding::Gbk, {}, Hits::Origin::SingleSearch, u"x"));
    for (auto _ : state) {
        Editor::RecordEditor editor(nullptr, hits, 0);
        editor.show();
        editor.Recheck();
        QApplication::processEvents();
        benchmark::DoNotOptimize(editor.Text().size());
    }
    state.counters["record_bytes"] = static_cast<double>(Decode::TextToGbk(record).size());
    state.counters["goal_ms"] = 100;
}
BENCHMARK(BM_EditorOpensTheLargestRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

std::vector<std::u16string> CatalogueRecords() {
    std::ifstream in(std::filesystem::path(BREVORA_FIXTURES_DIR) / "catalogue.iso", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::u16string> records;
    for (const auto piece : Decode::SplitRecordFile(bytes))
        records.push_back(Decode::RecordFileText(piece, Decode::FileEncoding::Gbk));
    return records;
}

void BM_Check10000Records(benchmark::State& state) {
    const std::vector<std::u16string> some = CatalogueRecords();
    std::vector<std::u16string> records;
    while (records.size() < 10000)
        records.push_back(some[records.size() % some.size()]);
    std::size_t findings = 0;
    for (auto _ : state) {
        findings = 0;
        for (const std::u16string& record : records)
            findings += Check::CheckRecord(record, Decode::RecordEncoding::Gbk).size();
        benchmark::DoNotOptimize(findings);
    }
    state.counters["findings"] = static_cast<double>(findings);
    state.counters["goal_ms"] = 1000;
}
BENCHMARK(BM_Check10000Records)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Login::AttachSkin(QStringLiteral(BREVORA_SKIN_PATH));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
