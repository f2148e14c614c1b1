/*
 * Checks the URLs sent to the record service and the session state they are built from. Setting
 * credentials encodes them once; the search URLs then join the session's base address and encoded
 * credentials with the acquisition part, key, value, size and cache buster, in that order. The
 * login URL takes plain credentials and encodes them itself. Further tests cover the fixed
 * endpoints, the account pages derived from the main one, and keeping the password out of core
 * dumps.
 */
#include "service/Endpoints.h"
#include "service/ServiceRequests.h"
#include "service/Session.h"
#include "support/TestRecords.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace {

using Service::SearchKind;

// Name and password hold Chinese characters, & and a space, so a missing or doubled encoding shows
// in every URL built from this session.
Service::Session LoggedIn() {
    Service::Session session;
    session.SetServiceBaseUrl(u"http://127.0.0.1:8080/app/");
    session.SetCredentials(u"编目员", u"p&w d");
    return session;
}

// The limits and the dumpable flag belong to a process, so a forked child changes them and crashes
// while the test program keeps its own.
TEST(Session, ACrashAfterLoginWritesNoCoreFileWithThePassword) {
    const TestRecords::ScratchDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, which skips the parent's exit handlers and buffered output.
    // Its codes tell the failures apart: 2 for the set-up or the call, 3 for protection not in
    // force, 4 for surviving the signal.
    if (child == 0) {
        // As generous as the system allows, as a cataloguer's shell may be; a core would land in `dir`.
        rlimit core{};
        ::getrlimit(RLIMIT_CORE, &core);
        // Starting from a soft limit of 0 would let the test pass without any protection, so it is
        // raised to the hard limit first.
        core.rlim_cur = core.rlim_max;
        ::setrlimit(RLIMIT_CORE, &core);
        if (::chdir(dir.Path().c_str()) != 0 || !Service::KeepSecretsOutOfCoreDumps())
            ::_exit(2);
        ::getrlimit(RLIMIT_CORE, &core);
        // Both are needed: Linux ignores the size limit when cores are piped to a program, and the
        // dumpable flag covers that case.
        if (::prctl(PR_GET_DUMPABLE) != 0 || core.rlim_cur != 0)
            ::_exit(3);
        ::signal(SIGQUIT, SIG_DFL);
        ::raise(SIGQUIT);  // a signal whose default action dumps core
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Exit codes 2 to 4 end here; only death by the signal makes the core flag below meaningful.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_FALSE(WCOREDUMP(status));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(ServiceRequests, LoginUrlEncodesNameAndPasswordAsTyped) {
    EXPECT_EQ(Service::LoginUrl(u"http://h:8080/app/", u"编目员", u"a b&c", u"0.5"),
              u"http://h:8080/app/?uid=%E7%BC%96%E7%9B%AE%E5%91%98&pwd=a%20b%26c&key=login&rnd=0.5");
    EXPECT_EQ(Service::LoginUrl(u"http://h/marcserch/app/", u"", u"", u"0.25"),
              u"http://h/marcserch/app/?uid=&pwd=&key=login&rnd=0.25");
}

// acquisition is a ready piece of query, starting with &, and goes into the URL as it is, while
// text is plain and gets encoded.
struct SearchUrlCase {
    const char* name;
    std::u16string acquisition;
    SearchKind kind;
    std::u16string text;
    long long limit;
    std::u16string url;
};

TEST(ServiceRequests, SingleSearchUrlPiecesInOrder) {
    // The credentials appear encoded exactly once; encoding the session's values again would turn
    // %E7 into %25E7.
    const std::u16string head = u"http://127.0.0.1:8080/app/?uid=%E7%BC%96%E7%9B%AE%E5%91%98&pwd=p%26w%20d";
    const SearchUrlCase cases[] = {
        {"NoCaifangPartKeyFollowsPassword", u"", SearchKind::Isbn, u"9787536012349", 10,
         head + u"&key=isbn&value=9787536012349&size=10&rnd=R"},
        {"AcceptAcquisition", u"&caifang=1", SearchKind::Title, u"数学", 10,
         head + u"&caifang=1&key=ztming&value=%E6%95%B0%E5%AD%A6&size=10&rnd=R"},
        {"InnerSpaceEncodedOnce", u"&caifang=2", SearchKind::SeriesTitle, u"ISBN 7-5347", 5,
         head + u"&caifang=2&key=SeriesName&value=ISBN%207-5347&size=5&rnd=R"},
        {"ZeroSizeSentAsItIs", u"", SearchKind::Isbn, u"x", 0, head + u"&key=isbn&value=x&size=0&rnd=R"},
        {"NegativeSizeSentAsItIs", u"", SearchKind::Isbn, u"x", -1,
         head + u"&key=isbn&value=x&size=-1&rnd=R"},
    };
    const Service::Session session = LoggedIn();
    for (const SearchUrlCase& c : cases) {
        EXPECT_EQ(Service::SingleSearchUrl(session, c.acquisition, c.kind, c.text, c.limit, u"R"), c.url)
            << c.name;
    }
}

TEST(ServiceRequests, BatchSearchUrlAsksFor399ByIsbn) {
    EXPECT_EQ(Service::BatchSearchUrl(LoggedIn(), u"&caifang=1", u"7-5360-1234-X", u"0.1"),
              u"http://127.0.0.1:8080/app/?uid=%E7%BC%96%E7%9B%AE%E5%91%98&pwd=p%26w%20d"
              u"&caifang=1&key=isbn&value=7-5360-1234-X&size=399&rnd=0.1");
}

// The second box wins when both are set: the part holds one value, never two.
TEST(ServiceRequests, AcquisitionPartFromTheTwoBoxes) {
    EXPECT_EQ(Service::AcquisitionFilter(false, false), u"");
    EXPECT_EQ(Service::AcquisitionFilter(true, false), u"&caifang=1");
    EXPECT_EQ(Service::AcquisitionFilter(false, true), u"&caifang=2");
    EXPECT_EQ(Service::AcquisitionFilter(true, true), u"&caifang=2");
}

TEST(ServiceRequests, CacheBusterIsAFreshDecimalBelowOne) {
    // Plain decimal notation without an exponent or trailing zeros; a bare 0 is allowed.
    const std::regex decimal(R"(0|0\.[0-9]*[1-9])");
    std::set<std::u16string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::u16string value = Service::MakeCacheBuster();
        const std::string text(value.begin(), value.end());
        EXPECT_TRUE(std::regex_match(text, decimal)) << text;
        // Zeros before the first non-zero digit don't count: 0.01203 has the four significant
        // digits 1, 2, 0 and 3.
        std::size_t significant = 0;
        bool leading = true;
        for (const char c : text) {
            if (c >= '1' && c <= '9')
                leading = false;
            if (!leading && c >= '0' && c <= '9')
                ++significant;
        }
        EXPECT_LE(significant, 7u) << text;
        seen.insert(value);
    }
    // Leaves room for a few chance repeats among 200 values, but not for a constant or slowly
    // changing one.
    EXPECT_GT(seen.size(), 190u);
}

TEST(SessionState, CredentialsAreEncodedOnceAndEndpointsFollowTheFixedPaths) {
    Service::Session session;
    session.SetCredentials(u"lib 01", u"中");
    EXPECT_EQ(session.ServiceUser(), u"lib%2001");
    EXPECT_EQ(session.ServicePassword(), u"%E4%B8%AD");

    // The order matters to callers: index 0 is the main server, index 1 the backup.
    const auto& endpoints = Service::ServiceEndpoints();
    EXPECT_EQ(endpoints[0].listText, u"（1）广东主服务器");
    EXPECT_EQ(endpoints[0].serverName, u"广东主服务器");
    EXPECT_TRUE(endpoints[0].baseUrl.starts_with(u"http://"));
    EXPECT_TRUE(endpoints[0].baseUrl.ends_with(u":8080/app/"));
    EXPECT_EQ(endpoints[1].listText, u"（2）河南备用服务器");
    EXPECT_EQ(endpoints[1].serverName, u"河南备用服务器");
    EXPECT_TRUE(endpoints[1].baseUrl.ends_with(u"/marcserch/app/"));
}

// An empty port leaves out the colon too, so the address falls back to the default port of http.
TEST(AccountPages, LiveOnTheMainHostAtTheFixedPaths) {
    struct PageCase {
        const char* name;
        std::u16string_view host;
        std::u16string_view port;
        std::u16string_view path;
        std::u16string_view expected;
    };
    const PageCase cases[] = {
        {"RealServiceOwnPort", u"records.example.cn", u"", u"/reg.htm", u"http://records.example.cn/reg.htm"},
        {"RealServiceTopUp", u"records.example.cn", u"", u"/Usercenter/Card_Recharge.asp",
         u"http://records.example.cn/Usercenter/Card_Recharge.asp"},
        {"StandIn", u"127.0.0.1", u"8080", u"/reg.htm", u"http://127.0.0.1:8080/reg.htm"},
    };
    for (const PageCase& c : cases)
        EXPECT_EQ(Service::AccountPageUrl(c.host, c.port, c.path), c.expected) << c.name;
    // A default build shows the stand-in's pages on the main endpoint's host.
    const std::u16string& main = Service::ServiceEndpoints()[0].baseUrl;
    const std::u16string host = main.substr(0, main.find(u":8080/app/"));
    EXPECT_EQ(Service::SignUpPageUrl(), host + u":8080/reg.htm");
    EXPECT_EQ(Service::TopUpPageUrl(), host + u":8080/Usercenter/Card_Recharge.asp");
}

}  // namespace
