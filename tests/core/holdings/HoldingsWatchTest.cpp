// The own-catalogue watch without windows: its answers reach the hit list only through the work it
// posts (the program's window thread runs it), a silent catalogue costs one time-out and is rested, an
// entry that could not be checked is asked again once the rest is over, and work that arrives after the
// watch has gone does nothing.
#include "holdings/HoldingsWatch.h"
#include "search/SourceChain.h"
#include "support/SruServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Hits::Holding;
using TestLoopback::MarcXml;
using TestLoopback::SruRecord;
using TestLoopback::SruResponse;
using TestLoopback::SruServer;

// The posted work, kept to be run on the test's thread, as a window's event queue would run it.
class Posted {
  public:
    Holdings::Watch::Post Post() {
        return [this](std::function<void()> work) {
            const std::lock_guard<std::mutex> lock(mutex_);
            work_.push_back(std::move(work));
        };
    }
    // Waits until `count` pieces have come (at most `within`), then runs them all; how many ran.
    std::size_t RunWhen(std::size_t count, std::chrono::milliseconds within = std::chrono::seconds(10)) {
        const auto until = std::chrono::steady_clock::now() + within;
        std::vector<std::function<void()>> work;
        while (std::chrono::steady_clock::now() < until) {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (work_.size() >= count) {
                    work.swap(work_);
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (work.empty()) {
            const std::lock_guard<std::mutex> lock(mutex_);
            work.swap(work_);
        }
        for (const std::function<void()>& piece : work)
            piece();
        return work.size();
    }

  private:
    std::mutex mutex_;
    std::vector<std::function<void()>> work_;
};

std::string WithIsbn(const std::string& isbn) {
    return MarcXml("Title", "<datafield tag=\"020\" ind1=\" \" ind2=\" \"><subfield code=\"a\">" + isbn +
                                "</subfield></datafield>");
}

Catalogue::Target Own(const SruServer& server, int timeoutSeconds) {
    Catalogue::Target target = server.Target("本馆OPAC");
    target.ownCatalogue = true;
    target.timeoutSeconds = timeoutSeconds;
    return target;
}

TEST(HoldingsWatch, AnAnswerReachesTheHitListOnlyThroughThePostedWork) {
    const SruServer server(SruResponse(1, SruRecord(1, WithIsbn("9787115270757"))));
    Hits::HitList hits;
    Posted posted;
    Holdings::Watch watch(hits, posted.Post());
    watch.FollowTargets({server.Target("别的目录"), Own(server, 2)});
    ASSERT_TRUE(watch.HasCatalogue());

    Hits::Hit hit;
    hit.cells[Decode::kStandardNumberColumn] = u"7-115-27075-9";
    hits.Add(hit);
    hits.Add(Hits::Hit{});  // no ISBN: not asked

    // The answer waits for the list's own thread.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.Requests() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(hits.At(0).holding, Holding::Unknown);
    EXPECT_EQ(posted.RunWhen(1), 1u);
    EXPECT_EQ(hits.At(0).holding, Holding::Held);
    EXPECT_EQ(hits.At(1).holding, Holding::Unknown);
    EXPECT_EQ(server.Requests(), 1);

    // The same list again changes nothing; a list without an own catalogue forgets what was said.
    watch.FollowTargets({server.Target("别的目录"), Own(server, 2)});
    EXPECT_EQ(server.Requests(), 1);
    watch.FollowTargets({server.Target("别的目录")});
    EXPECT_FALSE(watch.HasCatalogue());
    EXPECT_EQ(hits.At(0).holding, Holding::Unknown);
}

TEST(HoldingsWatch, ASilentCatalogueIsRestedAndAnUncheckedEntryIsAskedAgainAfterTheRest) {
    const SruServer silent(SruResponse(0, ""), std::chrono::seconds(3));
    Hits::HitList hits;
    Posted posted;
    std::atomic<int> later{0};  // minutes the test's clock is ahead of the steady clock
    Holdings::Watch watch(hits, posted.Post(),
                          [&later] { return std::chrono::steady_clock::now() + std::chrono::minutes(later.load()); });
    watch.FollowTargets({Own(silent, 1)});

    const std::vector<std::u16string> entries = {u"9787115270757", u"9787111079194", u"9780000000002"};
    watch.Ahead(entries);
    ASSERT_EQ(posted.RunWhen(3), 3u);
    EXPECT_EQ(silent.Requests(), 1);  // one time-out, then the rest
    for (const std::u16string& entry : entries) {
        const std::optional<Holdings::HoldingAnswer> answer = watch.EntryAnswer(entry);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->holding, Holding::Unchecked);
    }
    EXPECT_NE(watch.EntryAnswer(entries[2])->reason.find(u"分钟内不再询问"), std::u16string::npos);

    // Within the rest nothing is asked again.
    watch.Ahead(entries);
    EXPECT_EQ(posted.RunWhen(1, std::chrono::milliseconds(300)), 0u);
    // After it, every unchecked entry is asked again, the catalogue first of all.
    later = Search::kRestMinutes + 1;
    watch.Ahead(entries);
    EXPECT_EQ(posted.RunWhen(3), 3u);
    EXPECT_EQ(silent.Requests(), 2);
}

TEST(HoldingsWatch, WorkArrivingAfterTheWatchHasGoneDoesNothing) {
    const SruServer server(SruResponse(1, SruRecord(1, WithIsbn("9787115270757"))));
    Hits::HitList hits;
    Posted posted;
    Hits::Hit hit;
    hit.cells[Decode::kStandardNumberColumn] = u"9787115270757";
    hits.Add(hit);
    {
        Holdings::Watch watch(hits, posted.Post());
        watch.FollowTargets({Own(server, 2)});
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (server.Requests() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    posted.RunWhen(1, std::chrono::milliseconds(300));
    EXPECT_EQ(hits.At(0).holding, Holding::Unknown);
}

}  // namespace
