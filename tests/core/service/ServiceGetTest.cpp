// The HTTP exchange over real loopback connections: the stand-in record service, and a few raw sockets
// that misbehave in ways an HTTP server library will not.
#include "Decode.h"
#include "Launcher.h"
#include "service/LoginAnswer.h"
#include "service/SearchAnswer.h"
#include "service/ServiceGet.h"
#include "service/ServiceRequests.h"
#include "service/Session.h"
#include "support/Loopback.h"
#include "support/RawServer.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using TestLoopback::RawServer;

using Clock = std::chrono::steady_clock;
using Service::SearchAnswerKind;
using Service::ServiceError;
using Service::ServiceTimeouts;

constexpr int kStallMs = 3000;
constexpr ServiceTimeouts kShort{300, 300, 300, 300};
constexpr auto kMargin = std::chrono::milliseconds(900);

using TestLoopback::Text;

class ServiceGetTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        service_ = new RecordService::Launcher({"--stall-ms", std::to_string(kStallMs)});
    }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }

    static Service::Session Session(const std::u16string& user = u"demo",
                                    const std::u16string& password = u"demo") {
        Service::Session session;
        session.SetServiceBaseUrl(Text(service_->Url()));
        session.SetCredentials(user, password);
        return session;
    }

    static std::u16string Search(const std::u16string& value, const Service::Session& session = Session(),
                                 Service::SearchKind kind = Service::SearchKind::Isbn, long long size = 10,
                                 std::u16string_view acquisition = u"") {
        return Service::SingleSearchUrl(session, acquisition, kind, value, size, Service::MakeCacheBuster());
    }

    // Runs the exchange and says how long it took.
    template <typename Call>
    static Clock::duration Timed(Call call) {
        const Clock::time_point start = Clock::now();
        call();
        return Clock::now() - start;
    }

    static RecordService::Launcher* service_;
};

RecordService::Launcher* ServiceGetTest::service_ = nullptr;

TEST_F(ServiceGetTest, EverySearchAnswerKindArrives) {
    const std::pair<std::u16string, SearchAnswerKind> cases[] = {
        {u"9780000000002", SearchAnswerKind::NoHits},  {u"err0", SearchAnswerKind::DatabaseError},
        {u"err1", SearchAnswerKind::UserOrBalance},    {u"err2", SearchAnswerKind::PasswordOrBalance},
        {u"7-5360-1234-X", SearchAnswerKind::Records},
    };
    for (const auto& [value, kind] : cases) {
        const Service::ServiceAnswer answer =
            Service::ServiceGet(Search(value), Service::kSingleSearchTimeouts);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(Service::ClassifySearchAnswer(answer.body), kind) << TestRecords::Utf8(value);
    }
}

TEST_F(ServiceGetTest, RecordsOfAnAnswerGiveRows) {
    const auto answer = Service::ServiceGet(Search(u"数学分析", Session(), Service::SearchKind::Title),
                                            Service::kSingleSearchTimeouts);
    const auto records = Service::ExtractRecordStrings(answer.body);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Decode::BuildResultRow(records[0], nullptr, Decode::RecordEncoding::Gbk)[Decode::kTitleColumn], u"数学分析:实数与函数(上册)");
    EXPECT_EQ(Decode::BuildResultRow(records[1], nullptr, Decode::RecordEncoding::Gbk)[Decode::kTitleColumn], u"数学分析:级数与积分(下册)");
}

TEST_F(ServiceGetTest, LoginAnswersOfTheService) {
    const std::u16string base = Text(service_->Url());
    EXPECT_EQ(Service::ServerLogin(base, u"demo", u"demo"), Service::LoginAnswer::Accepted);
    EXPECT_EQ(Service::ServerLogin(base, u"编目员", u"demo"), Service::LoginAnswer::Accepted);
    EXPECT_EQ(Service::ServerLogin(base, u"demo", u"wrong"), Service::LoginAnswer::Refused);
    EXPECT_EQ(Service::ServerLogin(base, u"", u""), Service::LoginAnswer::Refused);
    EXPECT_EQ(Service::ServerLogin(base, u"restricted", u"x"), Service::LoginAnswer::IpRestricted);
    // Status 500 is no error: the body is empty, which refuses the login.
    EXPECT_EQ(Service::ServerLogin(base, u"status500", u"x"), Service::LoginAnswer::Refused);
    const std::u16string backup = Text(service_->Url("/marcserch/app/"));
    EXPECT_EQ(Service::ServerLogin(backup, u"lib01", u"lib01"), Service::LoginAnswer::Accepted);
}

TEST_F(ServiceGetTest, Status500GivesEmptyBodyAndNoError) {
    const auto answer = Service::ServiceGet(Search(u"status500"), kShort);
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(answer.body, u"");
}

TEST_F(ServiceGetTest, BodyBytesReachTheDecoderUnchanged) {
    const auto answer = Service::ServiceGet(Search(u"garbage"), Service::kSingleSearchTimeouts);
    EXPECT_EQ(answer.status, 200);
    const char sent[] = "\xFF\xFE<html>\x80\xC3(\0\xE4\xB8 garbage\xF0\x9F";  // what the service sends
    EXPECT_EQ(answer.body, Decode::BytesToText(std::string(sent, sizeof sent - 1)));
    EXPECT_TRUE(answer.body.ends_with(u"garbage?"));  // the cut-off sequence at the end
    EXPECT_EQ(Service::ClassifySearchAnswer(answer.body), SearchAnswerKind::Records);
    EXPECT_TRUE(Service::ExtractRecordStrings(answer.body).empty());
}

TEST_F(ServiceGetTest, StallBeforeTheFirstByteEndsAtTheReceiveLimit) {
    const ServiceTimeouts timeouts{5000, 5000, 5000, 400};
    const auto took =
        Timed([&] { EXPECT_THROW(Service::ServiceGet(Search(u"stall"), timeouts), ServiceError); });
    EXPECT_GE(took, std::chrono::milliseconds(400));
    EXPECT_LT(took, std::chrono::milliseconds(400) + kMargin);
}

TEST_F(ServiceGetTest, StallInTheMiddleOfTheBodyEndsAtTheReceiveLimit) {
    const ServiceTimeouts timeouts{5000, 5000, 5000, 500};
    const auto took =
        Timed([&] { EXPECT_THROW(Service::ServiceGet(Search(u"stallmiddle"), timeouts), ServiceError); });
    EXPECT_GE(took, std::chrono::milliseconds(500));
    EXPECT_LT(took, std::chrono::milliseconds(500) + kMargin);
}

TEST_F(ServiceGetTest, SlowAnswerWithinTheLimitArrivesWhole) {
    const ServiceTimeouts timeouts{5000, 5000, 5000, kStallMs + 2000};
    const auto answer = Service::ServiceGet(Search(u"stallmiddle"), timeouts);
    EXPECT_EQ(Service::ExtractRecordStrings(answer.body).size(), 3u);
}

TEST_F(ServiceGetTest, BodyCutOffHalfWayIsAnError) {
    EXPECT_THROW(Service::ServiceGet(Search(u"cut"), Service::kSingleSearchTimeouts), ServiceError);
}

TEST_F(ServiceGetTest, AnswerLargerThanTheLimitIsAbandoned) {
    EXPECT_THROW(
        Service::ServiceGet(Search(u"repeat", Session(), Service::SearchKind::Isbn, 400), kShort, 100000),
        ServiceError);
    // A gigabyte answer stops at the default limit, long before its end.
    const auto took = Timed([&] {
        try {
            Service::ServiceGet(Search(u"huge"), Service::kSingleSearchTimeouts);
            ADD_FAILURE() << "a gigabyte answer was accepted";
        } catch (const ServiceError& e) {
            EXPECT_NE(std::string(e.what()).find("larger than"), std::string::npos) << e.what();
        }
    });
    EXPECT_LT(took, std::chrono::seconds(20));
}

TEST_F(ServiceGetTest, RefusedConnectionIsAnError) {
    const std::string url =
        "http://127.0.0.1:" + std::to_string(TestLoopback::ClosedPort()) + "/app/?key=login";
    EXPECT_THROW(Service::ServiceGet(Text(url), kShort), ServiceError);
}

TEST_F(ServiceGetTest, NameThatDoesNotResolveIsAnError) {
    EXPECT_THROW(Service::ServiceGet(u"http://no-such-host.invalid:8080/app/?key=login", kShort),
                 ServiceError);
}

TEST_F(ServiceGetTest, SilentNameServerEndsAtTheResolveLimit) {
    // The lookup of this name hangs for twenty seconds (see SilentResolver.cpp).
    const ServiceTimeouts timeouts{400, 5000, 5000, 5000};
    const auto took = Timed([&] {
        try {
            Service::ServiceGet(u"http://records.silent.test:8080/app/?key=login", timeouts);
            ADD_FAILURE() << "a name without an answer resolved";
        } catch (const ServiceError& e) {
            EXPECT_NE(std::string(e.what()).find("resolving"), std::string::npos) << e.what();
        }
    });
    EXPECT_GE(took, std::chrono::milliseconds(400));
    EXPECT_LT(took, std::chrono::milliseconds(400) + kMargin);
}

TEST_F(ServiceGetTest, ErrorTextsNeverHoldThePassword) {
    const Service::Session session = Session(u"demo", u"s3cret-pw");
    for (const std::u16string value : {u"cut", u"stall"}) {
        try {
            Service::ServiceGet(Search(value, session), kShort);
            ADD_FAILURE() << "no error";
        } catch (const ServiceError& e) {
            EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
        }
    }
    try {
        Service::ServiceGet(u"http://no-such-host.invalid/app/?uid=demo&pwd=s3cret-pw&key=login", kShort);
    } catch (const ServiceError& e) {
        EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
    }
    EXPECT_EQ(service_->Log().find("s3cret"), std::string::npos);
    EXPECT_NE(service_->Log().find("pwd=***"), std::string::npos);
}

TEST_F(ServiceGetTest, AnswerThatIsNotHttpIsAnError) {
    RawServer server(RawServer::Behaviour::Garbage);
    EXPECT_THROW(Service::ServiceGet(server.Url(), kShort), ServiceError);
}

TEST_F(ServiceGetTest, ServerThatNeverAnswersEndsAtTheReceiveLimit) {
    RawServer server(RawServer::Behaviour::Silent);
    const ServiceTimeouts timeouts{5000, 5000, 5000, 350};
    const auto took = Timed([&] { EXPECT_THROW(Service::ServiceGet(server.Url(), timeouts), ServiceError); });
    EXPECT_GE(took, std::chrono::milliseconds(350));
    EXPECT_LT(took, std::chrono::milliseconds(350) + kMargin);
}

TEST_F(ServiceGetTest, ConnectionThatIsNeverAcceptedEndsAtTheConnectLimit) {
    // A listening socket that never accepts, its queue filled: the kernel drops further connection
    // attempts, so a connect waits.
    RawServer server(RawServer::Behaviour::Silent, 0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(server.Port()));
        (void)::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const ServiceTimeouts timeouts{5000, 400, 5000, 5000};
    const auto took = Timed([&] { EXPECT_THROW(Service::ServiceGet(server.Url(), timeouts), ServiceError); });
    EXPECT_GE(took, std::chrono::milliseconds(400));
    EXPECT_LT(took, std::chrono::milliseconds(400) + kMargin);
    for (const int fd : fillers)
        ::close(fd);
}

struct TrickleCase {
    const char* name;
    RawServer::Behaviour behaviour;
};

TEST_F(ServiceGetTest, TricklingAnswersEndAtTheFloorRate) {
    // 300 ms of allowance, then 1,000 bytes a second: each trickle sends far less.
    const ServiceTimeouts timeouts{5000, 5000, 5000, 300, 1000, 60000};
    const TrickleCase cases[] = {
        {"ByteAfterByteOfTheBody", RawServer::Behaviour::TrickleBody},
        {"HeaderLineAfterHeaderLine", RawServer::Behaviour::TrickleHeaderLines},
        {"EndlessContinues", RawServer::Behaviour::TrickleContinue},
    };
    for (const TrickleCase& c : cases) {
        RawServer server(c.behaviour);
        const auto took = Timed([&] {
            try {
                Service::ServiceGet(server.Url(), timeouts);
                ADD_FAILURE() << c.name << ": the trickle was taken as an answer";
            } catch (const ServiceError& e) {
                EXPECT_NE(std::string(e.what()).find("too slowly"), std::string::npos) << c.name << e.what();
            }
        });
        EXPECT_GE(took, std::chrono::milliseconds(300)) << c.name;
        EXPECT_LT(took, std::chrono::milliseconds(300) + 2 * kMargin) << c.name;
    }
}

TEST_F(ServiceGetTest, TrickleAboveTheFloorEndsAtTheCeiling) {
    const ServiceTimeouts timeouts{5000, 5000, 5000, 300, 10, 900};
    RawServer server(RawServer::Behaviour::TrickleHeaderLines);
    const auto took = Timed([&] {
        try {
            Service::ServiceGet(server.Url(), timeouts);
            ADD_FAILURE() << "the trickle was taken as an answer";
        } catch (const ServiceError& e) {
            EXPECT_NE(std::string(e.what()).find("longest time"), std::string::npos) << e.what();
        }
    });
    EXPECT_GE(took, std::chrono::milliseconds(900));
    EXPECT_LT(took, std::chrono::milliseconds(900) + kMargin);
}

TEST_F(ServiceGetTest, LengthBeyondAnyNumberIsAFailedExchangeNotALogin) {
    // The body "ok" would accept the login, but it is far shorter than the header declares.
    RawServer server(RawServer::Behaviour::OverlongLength);
    const std::string base = "http://127.0.0.1:" + std::to_string(server.Port()) + "/app/";
    EXPECT_THROW(Service::ServerLogin(Text(base), u"demo", u"demo", kShort), ServiceError);
}

}  // namespace
