// From an answer's text to rows painted in the main window's grid, and the grid with 200,000 rows.
// Runs on Qt's offscreen platform unless a display is named.
#include "Decode.h"
#include "CatalogueServer.h"
#include "Launcher.h"
#include "mainwindow/CatalogueChoice.h"
#include "controls/FlexGrid.h"
#include "desktop/Seams.h"
#include "hits/HitList.h"
#include "login/Skin.h"
#include "mainwindow/FroMain.h"
#include "mainwindow/MarcShow.h"
#include "mainwindow/ResultGrid.h"
#include "mainwindow/SearchTab.h"
#include "search/PaidService.h"
#include "service/SearchAnswer.h"
#include "service/Session.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QEventLoop>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::vector<std::u16string> CatalogueRecords() {
    std::ifstream in(std::filesystem::path(BREVORA_FIXTURES_DIR) / "catalogue.iso", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::u16string> records;
    for (const auto piece : Decode::SplitRecordFile(bytes)) {
        records.push_back(Decode::RecordFileText(piece, Decode::FileEncoding::Gbk));
    }
    return records;
}

// The UTF-8 bytes of an answer of `count` record objects, as the service writes them.
std::string AnswerBytes(std::size_t count) {
    const auto records = CatalogueRecords();
    std::string body = "[";
    for (std::size_t i = 0; i < count; ++i) {
        std::u16string record = records[i % records.size()];
        record.resize(record.size() - 2);  // without the record terminator and the final field terminator
        if (i > 0)
            body += ',';
        body += "{\"id\":\"" + std::to_string(i + 1) + "\",\"marcnr\":\"" + Decode::TextToUtf8(record) +
                "\\u001e\"}";
    }
    return body + "]";
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void BM_AnswerBytesToPaintedRows(benchmark::State& state) {
    const std::string bytes = AnswerBytes(static_cast<std::size_t>(state.range(0)));
    const Service::Session session;
    MainWindow::FroMain window(session);
    window.show();
    auto* grid = window.findChild<Controls::FlexGrid*>(QStringLiteral("Grid1"));
    auto* search = window.findChild<MainWindow::SearchTab*>(QStringLiteral("Frame1"));
    PaintCounter counter;
    grid->viewport()->installEventFilter(&counter);
    for (auto _ : state) {
        state.PauseTiming();
        window.Hits().Clear();
        QApplication::processEvents();
        state.ResumeTiming();
        search->ShowOutcome(Search::PaidServiceOutcome(u"", Decode::BytesToText(bytes)));
        grid->viewport()->repaint();
    }
    state.counters["rows"] = window.Results().DataRowCount();
    state.counters["answer_bytes"] = static_cast<double>(bytes.size());
    state.counters["grid_paints"] =
        static_cast<double>(counter.paints) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AnswerBytesToPaintedRows)->ArgName("records")->Arg(399)->Arg(999)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parts of that road, one at a time.
void BM_Part_DecodeAndExtract_399(benchmark::State& state) {
    const std::string bytes = AnswerBytes(399);
    for (auto _ : state)
        benchmark::DoNotOptimize(Service::ExtractRecordStrings(Decode::BytesToText(bytes)));
}
BENCHMARK(BM_Part_DecodeAndExtract_399)->Unit(benchmark::kMillisecond);

void BM_Part_BuildRows_399(benchmark::State& state) {
    const auto records = Service::ExtractRecordStrings(Decode::BytesToText(AnswerBytes(399)));
    for (auto _ : state) {
        for (const auto& record : records)
            benchmark::DoNotOptimize(Decode::BuildResultRow(record, nullptr, Decode::RecordEncoding::Gbk));
    }
}
BENCHMARK(BM_Part_BuildRows_399)->Unit(benchmark::kMillisecond);

void BM_Part_ModelAppend_399(benchmark::State& state) {
    std::vector<Iso2709::Record> records;
    for (const std::u16string& record : Service::ExtractRecordStrings(Decode::BytesToText(AnswerBytes(399))))
        records.push_back(Iso2709::Record::OfText(record, Decode::RecordEncoding::Gbk));
    const std::vector<Hits::Hit> made = Hits::HitsOf(records, {}, Hits::Origin::SingleSearch, u"9787111079194");
    Hits::HitList hits;
    MainWindow::ResultGrid model(hits);
    Controls::FlexGrid grid(1);
    grid.setModel(&model);
    grid.resize(540, 240);
    grid.show();
    for (auto _ : state) {
        state.PauseTiming();
        hits.Clear();
        state.ResumeTiming();
        for (const auto& hit : made)
            hits.Add(hit);
    }
}
BENCHMARK(BM_Part_ModelAppend_399)->Unit(benchmark::kMillisecond);

void BM_Part_ProcessEventsAndRepaint_399(benchmark::State& state) {
    const auto records = CatalogueRecords();
    Hits::HitList hits;
    MainWindow::ResultGrid model(hits);
    for (int i = 0; i < 30; ++i)
        hits.Add(Hits::MakeHit(records[0], Decode::RecordEncoding::Gbk, {}, Hits::Origin::SingleSearch, {}));
    Controls::FlexGrid grid(1);
    grid.setModel(&model);
    grid.resize(540, 240);
    grid.show();
    for (auto _ : state) {
        for (int i = 0; i < 399; ++i) {
            grid.SetRedraw(false);
            QCoreApplication::processEvents();
            grid.SetRedraw(true);
        }
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_Part_ProcessEventsAndRepaint_399)->Unit(benchmark::kMillisecond)->UseRealTime();

// The string capacity a hit holds on average, in bytes: its shown cells and its record.
double CapacityPerHit(const Hits::HitList& hits) {
    double capacity = 0;
    for (std::size_t i = 0; i < hits.Count(); ++i) {
        for (const std::u16string& cell : hits.At(i).cells)
            capacity += static_cast<double>(cell.capacity() * sizeof(char16_t));
        capacity += static_cast<double>(hits.At(i).RecordCapacity());
    }
    return capacity / static_cast<double>(std::max<std::size_t>(hits.Count(), 1));
}

// 200,000 hits in the grid: how fast they are added, and what a hit costs in memory.
void BM_Grid200000_Append(benchmark::State& state) {
    const auto records = CatalogueRecords();
    for (auto _ : state) {
        Hits::HitList hits;
        MainWindow::ResultGrid model(hits);
        Controls::FlexGrid grid(1);
        grid.setModel(&model);
        grid.resize(540, 240);
        grid.show();
        malloc_trim(0);
        const std::size_t before = mallinfo2().uordblks;
        for (int i = 0; i < 200000; ++i) {
            const auto& record = records[static_cast<std::size_t>(i) % records.size()];
            hits.Add(Hits::MakeHit(record, Decode::RecordEncoding::Gbk, {}, Hits::Origin::BatchEntry, u"9787111079194"));
        }
        state.counters["capacity_per_hit"] = CapacityPerHit(hits);
        const std::size_t after = mallinfo2().uordblks;
        state.counters["heap_bytes_per_hit"] = static_cast<double>(after - before) / 200000;
    }
    state.SetItemsProcessed(state.iterations() * 200000);
}
BENCHMARK(BM_Grid200000_Append)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// 100,000 hits held with their records: the heap they take against the records' own bytes (GBK, as the
// record service counts them) and the rows' text (the shown cells in UTF-16). The goal: heap at most
// 1.5 times the records' bytes plus the rows' text ("budget_share" at most 1).
void BM_Hits100000_Memory(benchmark::State& state) {
    const auto records = CatalogueRecords();
    for (auto _ : state) {
        malloc_trim(0);
        const std::size_t before = mallinfo2().uordblks;
        double recordBytes = 0;
        double rowBytes = 0;
        {
            Hits::HitList hits;
            for (int i = 0; i < 100000; ++i) {
                const auto& record = records[static_cast<std::size_t>(i) % records.size()];
                hits.Add(Hits::MakeHit(record, Decode::RecordEncoding::Gbk, {}, Hits::Origin::BatchEntry,
                                       u"9787111079194"));
                recordBytes += static_cast<double>(Decode::TextToGbk(record).size());
                for (const std::u16string& cell : hits.At(hits.Count() - 1).cells)
                    rowBytes += static_cast<double>(cell.size() * sizeof(char16_t));
            }
            const double heap = static_cast<double>(mallinfo2().uordblks - before);
            state.counters["heap_MB"] = heap / 1e6;
            state.counters["record_MB"] = recordBytes / 1e6;
            state.counters["row_text_MB"] = rowBytes / 1e6;
            state.counters["budget_share"] = heap / (1.5 * recordBytes + rowBytes);
        }
    }
}
BENCHMARK(BM_Hits100000_Memory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Grid200000_ScrollAndPaint(benchmark::State& state) {
    const auto records = CatalogueRecords();
    Hits::HitList hits;
    MainWindow::ResultGrid model(hits);
    for (int i = 0; i < 200000; ++i)
        hits.Add(Hits::MakeHit(records[static_cast<std::size_t>(i) % records.size()], Decode::RecordEncoding::Gbk,
                               {}, Hits::Origin::BatchEntry, {}));
    Controls::FlexGrid grid(1);
    grid.setModel(&model);
    grid.resize(540, 240);
    grid.show();
    QApplication::processEvents();
    int row = 1;
    for (auto _ : state) {
        row = (row * 7919 + 13) % 200000 + 1;
        grid.SetTopRow(row);
        grid.viewport()->repaint();
    }
    state.SetLabel("one scroll to a far row and its paint");
}
BENCHMARK(BM_Grid200000_ScrollAndPaint)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A click on the hostile record (2,727 entries sharing one 9,999-byte field): its display text, about
// 27 million characters, and the viewer shown with it. The window waits this long.
void BM_ViewerOpensEntriesSharingOneLargeField(benchmark::State& state) {
    std::ifstream in(std::filesystem::path(BREVORA_FIXTURES_DIR) / "overlapping.iso", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::u16string record =
        Decode::RecordFileText(Decode::SplitRecordFile(bytes).front(), Decode::FileEncoding::Gbk);
    QWidget owner;
    std::size_t characters = 0;
    for (auto _ : state) {
        const std::u16string text = Decode::MarcToDisplayText(record, Decode::RecordEncoding::Gbk);
        characters = text.size();
        auto* viewer = new MainWindow::MarcShow(&owner, QString::fromStdU16String(text), 0, 0);
        viewer->show();
        QApplication::processEvents();
        state.PauseTiming();
        viewer->close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["text_characters"] = static_cast<double>(characters);
}
BENCHMARK(BM_ViewerOpensEntriesSharingOneLargeField)->Unit(benchmark::kMillisecond)->UseRealTime();

// A batch of 1,000 ISBNs against the stand-in service on loopback, from the click on 开始批套 to the end
// of the run: one tick every 100 ms, so 100 s is the floor; the rest is what the ticks add. With
// own_check=1 the library's own catalogue (a real Zebra holding the project's catalogue, so that two of
// every three entries are held) is asked about every entry and 本馆已有的ISBN不再套录 is ticked.
class BenchFiles final : public Desktop::FileDialog {
  public:
    QString path;
    QString Show(QWidget*, const Desktop::FileDialogRequest&) override { return path; }
};
class BenchMessages final : public Desktop::MessageBoxes {
  public:
    Desktop::MessageAnswer Show(QWidget*, const Desktop::MessageRequest& request) override {
        if (request.buttons == Desktop::MessageButtons::Ok)
            return Desktop::MessageAnswer::Ok;
        // No de-duplication: every one of the 1,000 entries is searched.
        return request.caption == QStringLiteral("操作询问") ? Desktop::MessageAnswer::No
                                                             : request.defaultButton;
    }
};

// The desktop a batch benchmark runs on: the file dialog gives the list at `list`, the questions are
// answered as above; the program's own desktop comes back at the end.
class BatchDesk {
  public:
    explicit BatchDesk(const std::filesystem::path& list) {
        files_.path = QString::fromStdString(list.string());
        previous_ = Desktop::Replace({&messages_, &files_, nullptr, nullptr});
    }
    ~BatchDesk() { Desktop::Replace(previous_); }
    BatchDesk(const BatchDesk&) = delete;
    BatchDesk& operator=(const BatchDesk&) = delete;

  private:
    BenchFiles files_;
    BenchMessages messages_;
    Desktop::Seams previous_;
};

// The demo account on the stand-in service.
void UseStandIn(Service::Session& session, const RecordService::Launcher& service) {
    const std::string base = service.Url("/app/");
    session.SetServiceBaseUrl(std::u16string(base.begin(), base.end()));
    session.SetCredentials(u"demo", u"demo");
}

// Waits in an event loop of its own (processEvents with a time limit would spin) until the window's batch
// run has ended.
void WaitForTheRunToEnd(const MainWindow::FroMain& window) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!window.BatchRunning())
            loop.quit();
    });
    poll.start(50);
    loop.exec();
}

void BM_Batch1000IsbnsAgainstTheStandInService(benchmark::State& state) {
    const RecordService::Launcher service;
    Service::Session session;
    UseStandIn(session, service);
    const auto list = std::filesystem::temp_directory_path() / "brevora-bench-batch-1000.txt";
    {
        std::vector<std::string> isbns;
        for (const auto& record : CatalogueRecords()) {
            const std::string isbn =
                Decode::TextToUtf8(Decode::BuildResultRow(record, nullptr, Decode::RecordEncoding::Gbk)[Decode::kStandardNumberColumn]);
            if (isbn.size() > 4)
                isbns.push_back(isbn);
        }
        std::ofstream out(list, std::ios::binary);
        for (std::size_t i = 0; i < 1000; ++i) {
            // Every third entry a miss; the others the catalogue's ISBNs in turn.
            if (i % 3 == 2)
                out << "97800000" << (10000 + i) << "\r\n";
            else
                out << isbns[i % isbns.size()] << "\r\n";
        }
    }
    const BatchDesk desk(list);
    MainWindow::FroMain window(session);
    std::unique_ptr<CatalogueServer::Launcher> own;
    if (state.range(0) == 1) {
        own = std::make_unique<CatalogueServer::Launcher>();
        Catalogue::Target target = own->Target(CatalogueServer::Charset::Gbk, "本馆目录");
        target.ownCatalogue = true;
        window.SetCatalogues({target});
        window.findChild<QCheckBox*>(QStringLiteral("CheckOwn"))->setChecked(true);
    }
    window.show();
    auto* load = window.findChild<QPushButton*>(QStringLiteral("CmdBat_0"));
    auto* start = window.findChild<QPushButton*>(QStringLiteral("CmdBat_3"));
    for (auto _ : state) {
        load->click();
        start->click();
        WaitForTheRunToEnd(window);
    }
    state.counters["not_found"] = static_cast<double>(window.Run().NotFound().size());
    state.counters["rows"] = window.Results().DataRowCount();
    state.counters["entries"] = static_cast<double>(
        window.findChild<QAbstractItemView*>(QStringLiteral("ISBNGrid1_0"))->model()->rowCount());
    state.counters["floor_s"] = 100;
}
BENCHMARK(BM_Batch1000IsbnsAgainstTheStandInService)
    ->ArgName("own_check")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// A batch whose 251 entries each bring a full answer of 399 rows (the stand-in service's "repeat"
// word), 100,149 rows in all, written through the batch's own road: what the cells of a row hold once
// written (compare BM_Grid200000_Append and BM_Hits100000_Memory; the allocator's own count is no measure here, since the
// exchanges run on a second thread with an arena and caches of its own), and then a scroll to a far
// row with its paint (compare BM_Grid200000_ScrollAndPaint).
void BM_Batch100000RowsThenScroll(benchmark::State& state) {
    const RecordService::Launcher service;
    Service::Session session;
    UseStandIn(session, service);
    const auto list = std::filesystem::temp_directory_path() / "brevora-bench-batch-rows.txt";
    {
        std::ofstream out(list, std::ios::binary);
        for (int i = 0; i < 251; ++i)
            out << "repeat\r\n";
    }
    const BatchDesk desk(list);
    MainWindow::FroMain window(session);
    window.show();
    auto* grid = window.findChild<Controls::FlexGrid*>(QStringLiteral("Grid1"));
    window.findChild<QPushButton*>(QStringLiteral("CmdBat_0"))->click();
    QApplication::processEvents();
    const auto started = std::chrono::steady_clock::now();
    window.findChild<QPushButton*>(QStringLiteral("CmdBat_3"))->click();
    WaitForTheRunToEnd(window);
    const double runSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    QApplication::processEvents();
    const int rows = window.Results().DataRowCount();
    state.counters["capacity_per_hit"] = CapacityPerHit(window.Hits());
    int row = 1;
    for (auto _ : state) {
        row = (row * 7919 + 13) % rows + 1;
        grid->SetTopRow(row);
        grid->viewport()->repaint();
    }
    state.counters["rows"] = rows;
    state.counters["run_s"] = runSeconds;
    state.counters["floor_s"] = 25.1;
    state.SetLabel("after the run: one scroll to a far row and its paint");
}
BENCHMARK(BM_Batch100000RowsThenScroll)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Login::AttachSkin(QStringLiteral(BREVORA_SKIN_PATH));  // the program's own look and fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
