#include "catalogue/CatalogueConnection.h"

#include "libraries/SharedLibrary.h"
#include "libraries/Yaz.h"

#include "catalogue/RecordShape.h"
#include "catalogue/SruRecord.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace Catalogue {

namespace {

using Clock = std::chrono::steady_clock;

void Silent(void*, const char*, ...) {}
void SilentStructured(void*, const xmlError*) {}

// Neither libxml2 nor YAZ writes to standard error: a damaged answer is told as an outcome, once, in
// Chinese, not as a parser's message with the whole body after it. libxml2 keeps its error handlers per
// thread, and each search runs on a thread of its own: they are set at every search.
void QuietLibraries() {
    xmlSetGenericErrorFunc(nullptr, Silent);
    xmlSetStructuredErrorFunc(nullptr, reinterpret_cast<xmlStructuredErrorFunc>(SilentStructured));
}

// The libraries' own state, set up once for the process. Done where a connection is made (the window's
// thread, as a rule), not on a search's thread: state the libraries keep for the thread that set them up
// would go with that thread when it ends.
void InitialiseLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        try {
            Libraries::Yaz().yaz_log_init_level(YLOG_FATAL);
        } catch (const Libraries::MissingLibrary&) {
            // Said by the first search, which cannot be made without it.
        }
    });
}

std::string Text(const char* text) {
    return text ? std::string(text) : std::string();
}

}  // namespace

struct Connection::Zoom {
    ZOOM_connection connection = nullptr;
    ZOOM_resultset results = nullptr;
    ZOOM_query query = nullptr;
    std::size_t wanted = 0;

    void DropSearch() {
        if (results)
            Libraries::Yaz().ZOOM_resultset_destroy(results);
        if (query)
            Libraries::Yaz().ZOOM_query_destroy(query);
        results = nullptr;
        query = nullptr;
    }
    void Close() {
        DropSearch();
        if (connection)
            Libraries::Yaz().ZOOM_connection_destroy(connection);
        connection = nullptr;
    }
    ~Zoom() { Close(); }
};

Connection::Connection(Target target) : target_(std::move(target)), zoom_(std::make_unique<Zoom>()) {
    InitialiseLibraries();
}

Connection::~Connection() = default;

namespace {

// The character set a Z39.50 target reads its search terms in, as YAZ names it; none for UTF-8, the
// terms' own.
const char* TermCharset(Charset charset) {
    switch (charset) {
        case Charset::Gbk:
            return "GBK";
        case Charset::Marc8:
            return "MARC8";
        case Charset::Utf8:
            break;
    }
    return nullptr;
}

// Starts the search on `c`'s connection (opening it first when it is not open), without waiting.
void Begin(const Target& target, ZOOM_connection& connection, ZOOM_query& query, ZOOM_resultset& results,
           SearchKind kind, std::string_view term, std::size_t limit, Match match) {
    if (!connection) {
        ZOOM_options options = Libraries::Yaz().ZOOM_options_create();
        Libraries::Yaz().ZOOM_options_set(options, "async", "1");
        Libraries::Yaz().ZOOM_options_set(options, "timeout", std::to_string(target.timeoutSeconds).c_str());
        if (!target.user.empty())
            Libraries::Yaz().ZOOM_options_set(options, "user", target.user.c_str());
        if (!target.password.empty())
            Libraries::Yaz().ZOOM_options_set(options, "password", target.password.c_str());
        if (target.Sru()) {
            Libraries::Yaz().ZOOM_options_set(options, "sru", "get");
            Libraries::Yaz().ZOOM_options_set(options, "sru_version", "1.2");
        } else {
            Libraries::Yaz().ZOOM_options_set(options, "databaseName", target.database.c_str());
            // A GBK or MARC-8 catalogue reads its search terms in its own characters, or it finds nothing
            // in Chinese: YAZ converts them from UTF-8. (SRU's CQL goes over HTTP in UTF-8 always.)
            if (const char* charset = TermCharset(target.charset))
                Libraries::Yaz().ZOOM_options_set(options, "rpnCharset", charset);
        }
        connection = Libraries::Yaz().ZOOM_connection_create(options);
        Libraries::Yaz().ZOOM_options_destroy(options);
        if (target.Sru())
            Libraries::Yaz().ZOOM_connection_connect(connection, target.host.c_str(), 0);
        else
            Libraries::Yaz().ZOOM_connection_connect(connection, target.host.c_str(), target.port);
    }
    if (target.Sru()) {
        Libraries::Yaz().ZOOM_connection_option_set(connection, "schema", "marcxml");
        Libraries::Yaz().ZOOM_connection_option_set(connection, "preferredRecordSyntax", "xml");
    } else {
        Libraries::Yaz().ZOOM_connection_option_set(connection, "preferredRecordSyntax",
                                   target.syntax == Syntax::Unimarc ? "unimarc" : "usmarc");
        Libraries::Yaz().ZOOM_connection_option_set(connection, "elementSetName", "F");
    }
    Libraries::Yaz().ZOOM_connection_option_set(connection, "count", std::to_string(limit).c_str());
    Libraries::Yaz().ZOOM_connection_option_set(connection, "presentChunk", "0");
    query = Libraries::Yaz().ZOOM_query_create();
    const std::string text = target.Sru() ? CqlQuery(kind, term) : PqfQuery(kind, term, match);
    if (target.Sru())
        Libraries::Yaz().ZOOM_query_cql(query, text.c_str());
    else
        Libraries::Yaz().ZOOM_query_prefix(query, text.c_str());
    results = Libraries::Yaz().ZOOM_connection_search(connection, query);
    if (limit > 0)
        Libraries::Yaz().ZOOM_resultset_records(results, nullptr, 0, limit);
}

// How many distinct records (by their bytes) the result set holds among its first `limit` places: a target
// that sends the same page again for each page asked fills places with records it already sent.
std::size_t DistinctRecords(ZOOM_resultset results, std::size_t limit) {
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < limit; ++i) {
        ZOOM_record record = Libraries::Yaz().ZOOM_resultset_record_immediate(results, i);
        int length = 0;
        const char* raw = record ? Libraries::Yaz().ZOOM_record_get(record, "raw", &length) : nullptr;
        if (raw && length > 0)
            seen.emplace(raw, static_cast<std::size_t>(length));
    }
    return seen.size();
}

Answer Collect(const Target& target, ZOOM_connection connection, ZOOM_resultset results, std::size_t limit) {
    Answer answer;
    answer.sru = target.Sru();
    const char* message = nullptr;
    const char* addinfo = nullptr;
    const int error = Libraries::Yaz().ZOOM_connection_error(connection, &message, &addinfo);
    if (error != ZOOM_ERROR_NONE) {
        answer.code = error;
        answer.message = Text(message);
        answer.addinfo = Text(addinfo);
        // ZOOM's own errors (no connection, a time-out, an answer it could not read) are failures of
        // the exchange; any other number is the target's diagnostic.
        answer.status = error >= ZOOM_ERROR_CONNECT && error < 11000 ? Answer::Status::Failed
                                                                      : Answer::Status::Diagnostic;
        return answer;
    }
    answer.hits = Libraries::Yaz().ZOOM_resultset_size(results);
    if (answer.hits == 0) {
        answer.status = Answer::Status::NoHits;
        return answer;
    }
    answer.status = Answer::Status::Records;
    const std::size_t count = std::min(answer.hits, limit);
    // A record sent twice in one answer (a target that sends its first page for every page) is one.
    std::set<std::string> taken;
    for (std::size_t i = 0; i < count; ++i) {
        ZOOM_record record = Libraries::Yaz().ZOOM_resultset_record_immediate(results, i);
        if (!record)
            continue;
        {
            int rawLength = 0;
            const char* raw = Libraries::Yaz().ZOOM_record_get(record, "raw", &rawLength);
            if (raw && rawLength > 0 && !taken.emplace(raw, static_cast<std::size_t>(rawLength)).second)
                continue;
        }
        const char* recordMessage = nullptr;
        const char* recordAddinfo = nullptr;
        const char* diagset = nullptr;
        if (const int code = Libraries::Yaz().ZOOM_record_error(record, &recordMessage, &recordAddinfo, &diagset); code != 0) {
            // A surrogate diagnostic in place of the record: told when no record came at all.
            if (answer.code == 0) {
                answer.code = code;
                answer.message = Text(recordMessage);
                answer.addinfo = Text(recordAddinfo);
            }
            continue;
        }
        int length = 0;
        const char* raw = Libraries::Yaz().ZOOM_record_get(record, "raw", &length);
        if (!raw || length <= 0)
            continue;
        std::string bytes(raw, static_cast<std::size_t>(length));
        if (target.Sru()) {
            std::string refusal;
            bytes = SruRecordToIso2709(bytes, refusal);
            if (!refusal.empty())
                answer.refused.push_back("第" + std::to_string(i + 1) + "条记录无法写成ISO 2709：" + refusal);
        } else if (const std::string flaw = DirectoryFlaw(bytes); !flaw.empty()) {
            answer.flawed.push_back("第" + std::to_string(i + 1) + "条记录" + flaw + "（服务器可能已截断该记录）");
        }
        if (!bytes.empty())
            answer.records.push_back(std::move(bytes));
    }
    if (answer.records.empty() && answer.refused.empty() && answer.code != 0)
        answer.status = Answer::Status::Diagnostic;
    return answer;
}

// An answer for a connection the search stopped waiting for.
Answer Unfinished(const Target& target, Answer::Status status, int code, std::string message) {
    Answer answer;
    answer.sru = target.Sru();
    answer.status = status;
    answer.code = code;
    answer.message = std::move(message);
    return answer;
}

// Why a target asked again and again gave nothing: it reported hits and sent no record, or it never
// answered the search at all (an HTTP redirect that leads back to itself), no hits counted.
Answer Withheld(const Target& target, ZOOM_resultset results) {
    return Libraries::Yaz().ZOOM_resultset_size(results) == 0
               ? Unfinished(target, Answer::Status::Failed, Answer::kNeverAnswered, "no answer to the search")
               : Unfinished(target, Answer::Status::Failed, Answer::kRecordsWithheld, "records withheld");
}

// The search on the connection while it runs: when it must end, and what it has done so far.
struct Running {
    Clock::time_point deadline;
    std::size_t requests = 0;       // requests sent in this search
    std::size_t mostRequests = 0;   // more than this, and the target is only asking to be asked again
    std::size_t beforePages = 0;    // requests before the first that asks for a page of records
    std::size_t distinctAtLastRequest = 0;  // distinct records in hand when the last request went out
    bool cutShort = false;  // ended with a request still out: the connection is not used again
    std::optional<Answer> answer;   // set once the search has ended one way or another
};

}  // namespace

Answer Connection::Search(SearchKind kind, std::string_view term, std::size_t limit, const Wait& wait, Match match) {
    try {
        (void)Libraries::Yaz();
    } catch (const Libraries::MissingLibrary& e) {
        return Unfinished(target_, Answer::Status::Failed, Answer::kNoLibrary, e.what());
    }
    QuietLibraries();
    const Clock::time_point started = Clock::now();
    Zoom& z = *zoom_;
    z.DropSearch();
    Begin(target_, z.connection, z.query, z.results, kind, term, limit, match);
    Running r;
    r.deadline = started + std::chrono::seconds(std::max(1, target_.timeoutSeconds));
    // One request for the search, and at most one more for each record (a target that sends them a few
    // at a time); beyond that, a target that reports hits and sends no records is asked for ever.
    r.mostRequests = 4 + limit;
    // SRU's first request is the search, which brings the first page; Z39.50 opens with an init and a
    // search before it asks for records.
    r.beforePages = target_.Sru() ? 1 : 2;

    // One loop drives the connection: ZOOM's own steps first, then a wait on its socket that ends at the
    // deadline, or sooner to look at the cancel flag.
    // Short: a search called off (a pause, or a chain whose earlier source had the record) ends within it.
    constexpr auto kSlice = std::chrono::milliseconds(5);
    while (!r.answer) {
        if (wait.cancel && wait.cancel->load()) {
            r.answer = Unfinished(target_, Answer::Status::Cancelled, 0, "cancelled");
            break;
        }
        if (Clock::now() >= r.deadline) {
            r.answer = Unfinished(target_, Answer::Status::Failed, Answer::kTimedOut, "Timeout");
            break;
        }
        bool stepped = false;
        while (!r.answer && Libraries::Yaz().ZOOM_connection_process(z.connection)) {
            stepped = true;
            const int event = Libraries::Yaz().ZOOM_connection_last_event(z.connection);
            // A Z39.50 request is an APDU; an SRU request is one HTTP request written.
            if (event == (target_.Sru() ? ZOOM_EVENT_SEND_DATA : ZOOM_EVENT_SEND_APDU)) {
                ++r.requests;
                // Another page asked for: when the page before it brought no record not already in hand,
                // the target has no more to send, however many it claims. The search ends with what came.
                if (r.requests > r.beforePages + 1) {
                    const std::size_t distinct = DistinctRecords(z.results, limit);
                    if (distinct == r.distinctAtLastRequest) {
                        r.cutShort = true;
                        r.answer = distinct == 0 ? Withheld(target_, z.results)
                                                 : Collect(target_, z.connection, z.results, limit);
                        break;
                    }
                    r.distinctAtLastRequest = distinct;
                } else if (r.requests == r.beforePages + 1) {
                    r.distinctAtLastRequest = DistinctRecords(z.results, limit);
                }
            }
            if (r.requests > r.mostRequests) {
                r.answer = Withheld(target_, z.results);
                break;
            }
            if (event == ZOOM_EVENT_END) {
                r.answer = Collect(target_, z.connection, z.results, limit);
                break;
            }
        }
        if (stepped || r.answer)
            continue;
        const int fd = Libraries::Yaz().ZOOM_connection_get_socket(z.connection);
        const int mask = Libraries::Yaz().ZOOM_connection_get_mask(z.connection);
        const Clock::time_point until = std::min(Clock::now() + kSlice, r.deadline);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (fd < 0 || mask == 0) {
            std::this_thread::sleep_for(std::max(left, std::chrono::milliseconds(0)));
            continue;
        }
        pollfd polled{fd, 0, 0};
        if (mask & ZOOM_SELECT_READ)
            polled.events |= POLLIN;
        if (mask & ZOOM_SELECT_WRITE)
            polled.events |= POLLOUT;
        if (mask & ZOOM_SELECT_EXCEPT)
            polled.events |= POLLPRI;
        if (::poll(&polled, 1, static_cast<int>(std::max<long long>(0, left.count()))) <= 0 || polled.revents == 0)
            continue;
        int fired = 0;
        if (polled.revents & (POLLIN | POLLHUP))
            fired |= ZOOM_SELECT_READ;
        if (polled.revents & POLLOUT)
            fired |= ZOOM_SELECT_WRITE;
        if (polled.revents & (POLLPRI | POLLERR | POLLNVAL))
            fired |= ZOOM_SELECT_EXCEPT;
        Libraries::Yaz().ZOOM_connection_fire_event_socket(z.connection, fired);
    }

    Answer answer = std::move(*r.answer);
    z.DropSearch();
    // A connection that failed, or whose search was left unfinished, is opened anew for the next search:
    // an answer still on its way must not be taken for the next search's.
    if (r.cutShort || answer.status == Answer::Status::Failed || answer.status == Answer::Status::Cancelled)
        z.Close();
    return answer;
}

}  // namespace Catalogue
