// The batch run's fallback to public catalogues: 1,000 entries the record service lacks, each asked of
// three catalogues (a real Zebra server behind three loopback proxies that hold every answer back 2, 4
// and 6 ms, as a nearby, a national and a distant catalogue would), all at once through the run's
// source chain, against the same searches one target after another. The figure to hold against: the
// serial sum.
#include "CatalogueServer.h"
#include "Launcher.h"
#include "catalogue/CatalogueConnection.h"
#include "search/PaidService.h"
#include "search/RecordLimit.h"
#include "search/SourceChain.h"
#include "search/Sources.h"
#include "service/Session.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Measures how long a search takes when the record service is asked first and Z39.50 catalogues
// stand behind it, with every server on loopback. A benchmark starts the servers, fills a session
// and a target list, builds the paid service from the session, and only then enters its timed
// loop, so start-up is not counted. One pair of benchmarks sends the same entries through the
// source chain and through a plain loop over connections, with the delaying proxies in between.
// The other pair runs the chain alone, with ports that never answer beside one live catalogue.
// Servers, proxies and silent ports are declared before the objects that search through them, so
// they are destroyed after them.
sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

// Forwards loopback connections to `port`, holding each chunk of the server's answer back `delay`.
class DelayProxy {
  public:
    DelayProxy(int port, std::chrono::milliseconds delay) : target_(port), delay_(delay) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Port 0 lets the kernel pick a free port, which getsockname then reads back for Port().
        // Listening starts before the thread does, so a client that connects early waits in the
        // backlog.
        sockaddr_in address = Loopback(0);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        ::listen(listener_, 16);
        thread_ = std::thread([this] { Accept(); });
    }
    ~DelayProxy() {
        // The order matters. The flag goes up first so that the loops end, and shutdown wakes a
        // blocked accept, which close alone need not do on Linux. The accepting thread is joined
        // before the walk over pipes_, because it is the one that appends to them.
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
        for (std::thread& pipe : pipes_)
            pipe.join();
    }
    int Port() const { return port_; }

  private:
    void Accept() {
        while (!stop_) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                return;
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address = Loopback(target_);
            ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address);
            // Each client gets its own server connection and thread, so connections do not wait
            // for one another's delay. Finished threads stay in pipes_ until the destructor joins
            // them.
            pipes_.emplace_back([this, client, server] { Pipe(client, server); });
        }
    }
    void Pipe(int client, int server) {
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        char buffer[65536];
        // The 200 ms limit lets an idle connection notice stop_. On a time-out poll returns 0, no
        // revents are set, and the loop goes round again.
        while (!stop_ && ::poll(fds, 2, 200) >= 0) {
            for (int i = 0; i < 2; ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP)))
                    continue;
                const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
                // End of stream or an error on either side closes both sockets, so the other end
                // sees the hang-up too.
                if (got <= 0) {
                    ::close(client);
                    ::close(server);
                    return;
                }
                // Index 1 is the server, so requests pass at once and only answers wait. The delay
                // falls on each read: an answer that arrives in two reads is held back twice.
                if (i == 1)
                    std::this_thread::sleep_for(delay_);
                ::write(fds[1 - i].fd, buffer, static_cast<std::size_t>(got));
            }
        }
        ::close(client);
        ::close(server);
    }

    int target_;
    std::chrono::milliseconds delay_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<std::thread> pipes_;
};

struct Setup {
    RecordService::Launcher service;
    CatalogueServer::Launcher catalogue;
    // Held by pointer because the proxy's threads capture its address, which must not change as
    // the vector grows. Declared after the catalogue, so the proxies shut down while it still
    // runs.
    std::vector<std::unique_ptr<DelayProxy>> proxies;
    std::vector<Catalogue::Target> targets;
    Service::Session session;

    Setup() {
        // All three proxies lead to the same server; only their ports and delays tell the targets
        // apart.
        for (const int delay : {2, 4, 6}) {
            proxies.push_back(std::make_unique<DelayProxy>(catalogue.Port(CatalogueServer::Charset::Utf8),
                                                           std::chrono::milliseconds(delay)));
            Catalogue::Target target;
            target.name = "target " + std::to_string(delay) + " ms";
            target.host = "127.0.0.1";
            target.port = proxies.back()->Port();
            target.database = "Default";
            targets.push_back(target);
        }
        const std::string url = service.Url();
        session.SetServiceBaseUrl(std::u16string(url.begin(), url.end()));
        session.SetCredentials(u"demo", u"demo");
    }
};

// Gives 13 digits for i from 0 to 89999: 0 becomes 9780000010000 and 999 becomes 9780000010999.
// The last digit is not computed as a check digit.
std::u16string Entry(int i) {
    const std::string isbn = "97800000" + std::to_string(10000 + i);
    return std::u16string(isbn.begin(), isbn.end());
}

constexpr int kEntries = 1000;

void BM_Fallback_1000Entries_TargetsTogether(benchmark::State& state) {
    Setup setup;
    Search::Sources sources(setup.session);
    std::vector<Catalogue::Target> targets = setup.targets;
    for (Catalogue::Target& target : targets)
        target.batchFallback = true;
    sources.SetTargets(std::move(targets));
    const Search::Source& chain = sources.Batch({});
    for (auto _ : state) {
        for (int i = 0; i < kEntries; ++i)
            benchmark::DoNotOptimize(chain.Find({Search::SearchKind::Isbn, Entry(i), Search::kBatchRecordLimit}));
    }
    state.counters["ms_per_entry"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kEntries), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Fallback_1000Entries_TargetsTogether)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The way the program does not search, for comparison: the service, then each catalogue in turn on
// connections of the benchmark's own.
void BM_Fallback_1000Entries_TargetsOneAfterAnother(benchmark::State& state) {
    Setup setup;
    const Search::PaidService paid(setup.session, Search::PaidService::Exchange::Batch);
    std::vector<std::unique_ptr<Catalogue::Connection>> connections;
    for (const Catalogue::Target& target : setup.targets)
        connections.push_back(std::make_unique<Catalogue::Connection>(target));
    for (auto _ : state) {
        for (int i = 0; i < kEntries; ++i) {
            benchmark::DoNotOptimize(paid.Find({Search::SearchKind::Isbn, Entry(i), Search::kBatchRecordLimit}));
            const std::u16string entry = Entry(i);
            const std::string term(entry.begin(), entry.end());
            // Every target is asked in turn whatever the one before it gave, so the delays add up:
            // at least 2 + 4 + 6 = 12 ms an entry, or 12 s for 1,000.
            for (const auto& connection : connections)
                benchmark::DoNotOptimize(connection->Search(Catalogue::SearchKind::Isbn, term, 399));
        }
    }
    state.counters["ms_per_entry"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kEntries), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Fallback_1000Entries_TargetsOneAfterAnother)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A loopback port that takes connections and never answers: a catalogue that has gone silent.
class SilentPort {
  public:
    // Nothing here calls accept. The kernel completes the handshake for queued connections, so a
    // client connects and then waits for an answer until its own time-out.
    SilentPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        ::listen(fd_, 64);
    }
    ~SilentPort() { ::close(fd_); }
    int Port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

constexpr int kSilentEntries = 20;

// 20 entries the record service lacks and the first catalogue in order holds, with four catalogues that
// never answer (time-out 3 s) after it, or one before it: the entries are answered as soon as the
// catalogue with the record has answered, and a silent one before it holds up the first entry only
// (then it rests). Before, each entry took the whole time-out.
void SilentTargets(benchmark::State& state, bool silentFirst) {
    RecordService::Launcher service;
    CatalogueServer::Launcher catalogue;
    Service::Session session;
    const std::string url = service.Url();
    session.SetServiceBaseUrl(std::u16string(url.begin(), url.end()));
    session.SetCredentials(u"demo", u"demo");
    std::vector<std::unique_ptr<SilentPort>> silent;
    std::vector<Catalogue::Target> targets = {catalogue.Target(CatalogueServer::Charset::Utf8, "holds it")};
    for (int i = 0; i < (silentFirst ? 1 : 4); ++i) {
        silent.push_back(std::make_unique<SilentPort>());
        Catalogue::Target target;
        target.name = "silent " + std::to_string(i);
        target.host = "127.0.0.1";
        target.port = silent.back()->Port();
        target.database = "Default";
        target.timeoutSeconds = 3;
        targets.insert(silentFirst ? targets.begin() : targets.end(), target);
    }
    Search::Sources sources(session);
    for (Catalogue::Target& target : targets)
        target.batchFallback = true;
    sources.SetTargets(std::move(targets));
    const Search::Source& chain = sources.Batch({});
    for (auto _ : state) {
        for (int i = 0; i < kSilentEntries; ++i)
            benchmark::DoNotOptimize(chain.Find({Search::SearchKind::Isbn, u"9780262046305", Search::kBatchRecordLimit}));
    }
    state.counters["ms_per_entry"] = benchmark::Counter(static_cast<double>(state.iterations() * kSilentEntries),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Waiting out the silent targets on each entry would show as about 3,000 ms per entry.
void BM_Fallback_20Entries_FourSilentTargetsAfterTheOneWithTheRecord(benchmark::State& state) {
    SilentTargets(state, false);
}
BENCHMARK(BM_Fallback_20Entries_FourSilentTargetsAfterTheOneWithTheRecord)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A single 3 s wait spread over 20 entries adds 150 ms to the average, so a figure near that means
// only one entry was held up.
void BM_Fallback_20Entries_ASilentTargetBeforeTheOneWithTheRecord(benchmark::State& state) {
    SilentTargets(state, true);
}
BENCHMARK(BM_Fallback_20Entries_ASilentTargetBeforeTheOneWithTheRecord)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
