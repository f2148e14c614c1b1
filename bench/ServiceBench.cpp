// The service exchange against the stand-in record service on loopback: what one 399-record answer costs
// the client, and how the service stands 10,000 sequential requests and four concurrent clients.
#include "Decode.h"
#include "Launcher.h"
#include "service/SearchAnswer.h"
#include "service/ServiceGet.h"
#include "service/ServiceRequests.h"
#include "service/Session.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>

namespace {

RecordService::Launcher& TheService() {
    static RecordService::Launcher service;
    return service;
}

Service::Session Session() {
    Service::Session session;
    const std::string url = TheService().Url();
    session.SetServiceBaseUrl(std::u16string(url.begin(), url.end()));
    session.SetCredentials(u"demo", u"demo");
    return session;
}

// The service's resident memory in kilobytes.
double ServiceMemoryKb() {
    std::ifstream status("/proc/" + std::to_string(TheService().Pid()) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:"))
            return std::stod(line.substr(6));
    }
    return 0;
}

// Wall time per request is the round trip; CPU time is the client's own work (libcurl, decoding,
// extraction and rows), since the thread sleeps while it waits for the network.
void BM_ServiceGetExtractRows_399Records(benchmark::State& state) {
    const Service::Session session = Session();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::u16string url = Service::SingleSearchUrl(session, u"", Service::SearchKind::Isbn,
                                                            u"repeat", 399, Service::MakeCacheBuster());
        const Service::ServiceAnswer answer = Service::ServiceGet(url, Service::kSingleSearchTimeouts);
        const auto records = Service::ExtractRecordStrings(answer.body);
        for (const auto& record : records)
            benchmark::DoNotOptimize(Decode::BuildResultRow(record, nullptr, Decode::RecordEncoding::Gbk));
        if (records.size() != 399)
            state.SkipWithError("the answer did not hold 399 records");
        bytes = Decode::TextToUtf8(answer.body).size();
    }
    state.counters["answer_bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * 399);
}
BENCHMARK(BM_ServiceGetExtractRows_399Records)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ServiceGetExtract_399Records(benchmark::State& state) {
    const Service::Session session = Session();
    for (auto _ : state) {
        const std::u16string url = Service::SingleSearchUrl(session, u"", Service::SearchKind::Isbn,
                                                            u"repeat", 399, Service::MakeCacheBuster());
        benchmark::DoNotOptimize(
            Service::ExtractRecordStrings(Service::ServiceGet(url, Service::kSingleSearchTimeouts).body));
    }
}
BENCHMARK(BM_ServiceGetExtract_399Records)->Unit(benchmark::kMillisecond)->UseRealTime();

// Small searches (one record each), one fresh connection per request as the program makes them.
void BM_Load_SmallSearches(benchmark::State& state) {
    static std::atomic<long> failures{0};
    static double memoryBefore = 0;
    if (state.thread_index() == 0) {
        failures = 0;
        memoryBefore = ServiceMemoryKb();
    }
    const Service::Session session = Session();
    for (auto _ : state) {
        try {
            const auto answer = Service::ServiceGet(
                Service::SingleSearchUrl(session, u"", Service::SearchKind::Isbn, u"7-5360-1234-X", 10,
                                         Service::MakeCacheBuster()),
                Service::kSingleSearchTimeouts);
            if (answer.status != 200 || Service::ExtractRecordStrings(answer.body).size() != 1)
                ++failures;
        } catch (const Service::ServiceError&) {
            ++failures;
        }
    }
    if (state.thread_index() == 0) {
        state.counters["failed"] = static_cast<double>(failures.load());
        state.counters["service_kb_before"] = memoryBefore;
        state.counters["service_kb_after"] = ServiceMemoryKb();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Load_SmallSearches)->Iterations(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Load_SmallSearches)->Threads(4)->Iterations(2500)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
