#include "service/ServiceGet.h"

#include "text/TextCodecs.h"

#include "libraries/Curl.h"
#include "libraries/SharedLibrary.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace Service {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What the header of the answer (the last response of the exchange) says about the body's length.
struct DeclaredLength {
    std::optional<unsigned long long> bytes;  // the Content-Length
    bool unreadable = false;                  // a Content-Length that is no number, or too large for one
    bool chunked = false;                     // the body comes in chunks; any Content-Length is void

    // Takes one header line; a status line starts a new response ("100 Continue" comes before the real
    // one).
    void Read(std::string_view line) {
        const auto startsWith = [line](std::string_view name) {
            if (line.size() < name.size())
                return false;
            for (std::size_t i = 0; i < name.size(); ++i) {
                if (std::tolower(static_cast<unsigned char>(line[i])) != name[i])
                    return false;
            }
            return true;
        };
        if (startsWith("http/")) {
            *this = {};
        } else if (startsWith("content-length:")) {
            std::string_view value = line.substr(15);
            const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
            while (!value.empty() && blank(value.front()))
                value.remove_prefix(1);
            while (!value.empty() && blank(value.back()))
                value.remove_suffix(1);
            unsigned long long number = 0;
            bool read = !value.empty();
            for (const char c : value) {
                if (c < '0' || c > '9' ||
                    number > (std::numeric_limits<unsigned long long>::max() - 9) / 10) {
                    read = false;
                    break;
                }
                number = number * 10 + static_cast<unsigned long long>(c - '0');
            }
            if (read)
                bytes = number;
            else
                unreadable = true;
        } else if (startsWith("transfer-encoding:") &&
                   std::string(line).find("chunked") != std::string::npos) {
            chunked = true;
        }
    }
};

// What one exchange has seen so far.
struct Exchange {
    CURL* easy = nullptr;
    std::size_t limit = 0;
    std::string body;
    bool tooLarge = false;
    bool bodyNotRead = false;  // a status other than 200: the body is not read
    DeclaredLength declared;
    std::optional<Clock::time_point> requestSent;
    std::optional<Clock::time_point> firstBytes;  // when the answer's first bytes arrived
    std::optional<Clock::time_point> lastBytes;   // when bytes of the answer last arrived
    std::size_t answerBytes = 0;                  // header and body bytes so far

    void Arrived(std::size_t bytes) {
        const Clock::time_point now = Clock::now();
        if (!firstBytes)
            firstBytes = now;
        lastBytes = now;
        answerBytes += bytes;
    }
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& exchange = *static_cast<Exchange*>(user);
    const std::size_t bytes = size * count;
    exchange.Arrived(bytes);
    long status = 0;
    Libraries::Curl().easy_getinfo(exchange.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        exchange.bodyNotRead = true;
        return bytes == 0 ? 1 : 0;  // anything but `bytes` ends the transfer
    }
    if (exchange.body.size() + bytes > exchange.limit) {
        exchange.tooLarge = true;
        return bytes == 0 ? 1 : 0;
    }
    exchange.body.append(data, bytes);
    return bytes;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& exchange = *static_cast<Exchange*>(user);
    const std::size_t bytes = size * count;
    exchange.Arrived(bytes);
    exchange.declared.Read(std::string_view(data, bytes));
    return bytes;
}

// libcurl reports the request's header through the debug hook once it has been written to the socket;
// that is when sending ends. Nothing of what passes here is kept or shown: it holds the credentials.
int OnDebug(CURL*, curl_infotype type, char*, std::size_t, void* user) {
    auto& exchange = *static_cast<Exchange*>(user);
    if (type == CURLINFO_HEADER_OUT && !exchange.requestSent) {
        exchange.requestSent = Clock::now();
    }
    return 0;
}

struct EasyCleanup {
    void operator()(CURL* easy) const { Libraries::Curl().easy_cleanup(easy); }
};
struct MultiCleanup {
    void operator()(CURLM* multi) const { Libraries::Curl().multi_cleanup(multi); }
};

Clock::time_point After(Clock::time_point start, curl_off_t microseconds) {
    return start + std::chrono::microseconds(microseconds);
}

// The moment the current phase of the exchange runs out of time, and what that phase is.
//
// The four time-outs map onto the exchange like this:
//   resolve  from the start until the host name is resolved;
//   connect  from the resolution until the connection stands;
//   send     from the connection until the request has been written;
//   receive  from the request (and then from each arrival of answer bytes) until the next bytes arrive,
//            so a slow but steady answer is not cut off, while one that stalls ends after the limit.
// Two limits bound the whole: an answer that trickles in below the floor rate ends as a stalled one
// does, and no exchange outlasts the ceiling.
struct Deadline {
    Clock::time_point at;
    const char* phase;
};

Deadline PhaseDeadline(const Exchange& exchange, Clock::time_point start, const ServiceTimeouts& timeouts) {
    curl_off_t resolved = 0;
    curl_off_t connected = 0;
    Libraries::Curl().easy_getinfo(exchange.easy, CURLINFO_NAMELOOKUP_TIME_T, &resolved);
    Libraries::Curl().easy_getinfo(exchange.easy, CURLINFO_CONNECT_TIME_T, &connected);
    if (exchange.requestSent) {
        const Clock::time_point from = std::max(*exchange.requestSent, exchange.lastBytes.value_or(start));
        Deadline deadline{from + milliseconds(timeouts.receiveMs), "waiting for the answer"};
        if (exchange.firstBytes && timeouts.minBytesPerSecond > 0) {
            // The moment the floor rate, counted from one receive limit after the first bytes, overtakes
            // the bytes that have arrived.
            const auto allowance = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                static_cast<double>(exchange.answerBytes) / timeouts.minBytesPerSecond));
            const Clock::time_point floor =
                *exchange.firstBytes + milliseconds(timeouts.receiveMs) + allowance;
            if (floor < deadline.at)
                deadline = {floor, "receiving an answer that arrives too slowly"};
        }
        return deadline;
    }
    if (connected > 0) {
        return {After(start, connected) + milliseconds(timeouts.sendMs), "sending the request"};
    }
    if (resolved > 0) {
        return {After(start, resolved) + milliseconds(timeouts.connectMs), "connecting"};
    }
    return {start + milliseconds(timeouts.resolveMs), "resolving the host name"};
}

Deadline CurrentDeadline(const Exchange& exchange, Clock::time_point start, const ServiceTimeouts& timeouts) {
    const Deadline phase = PhaseDeadline(exchange, start, timeouts);
    const Clock::time_point ceiling = start + milliseconds(timeouts.ceilingMs);
    return ceiling < phase.at ? Deadline{ceiling, "finishing the exchange in its longest time"} : phase;
}

std::string HostOf(std::string_view url) {
    std::string_view rest = url.substr(std::min(url.find("://") + 3, url.size()));
    return std::string(rest.substr(0, rest.find_first_of("/?")));
}

// libcurl's messages name the host and port, never the query; anything after a "?" is dropped anyway,
// so that a credential can never reach a message.
std::string WithoutQuery(std::string message) {
    const std::size_t query = message.find('?');
    if (query != std::string::npos) {
        message.resize(query);
    }
    return message;
}

}  // namespace

ServiceAnswer ServiceGet(std::u16string_view url, const ServiceTimeouts& timeouts,
                         std::size_t maxAnswerBytes) {
    const std::string address = Decode::TextToUtf8(url);
    const std::string host = HostOf(address);
    const Libraries::CurlCalls* loaded = nullptr;
    try {
        loaded = &Libraries::Curl();
    } catch (const Libraries::MissingLibrary& e) {
        throw ServiceError(e.what());
    }
    const Libraries::CurlCalls& curl = *loaded;

    const std::unique_ptr<CURL, EasyCleanup> easy(curl.easy_init());
    const std::unique_ptr<CURLM, MultiCleanup> multi(curl.multi_init());
    if (!easy || !multi) {
        throw ServiceError("cannot start an HTTP exchange");
    }
    Exchange exchange;
    exchange.easy = easy.get();
    exchange.limit = maxAnswerBytes;
    char errorText[CURL_ERROR_SIZE] = {};

    CURL* e = easy.get();
    curl.easy_setopt(e, CURLOPT_URL, address.c_str());
    curl.easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_PROXY, "");  // no proxy from the environment: nothing is read from it
    curl.easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl.easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    curl.easy_setopt(e, CURLOPT_DNS_CACHE_TIMEOUT, 0L);
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, &exchange);
    curl.easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl.easy_setopt(e, CURLOPT_HEADERDATA, &exchange);
    curl.easy_setopt(e, CURLOPT_DEBUGFUNCTION, OnDebug);
    curl.easy_setopt(e, CURLOPT_DEBUGDATA, &exchange);
    curl.easy_setopt(e, CURLOPT_VERBOSE, 1L);  // only so that OnDebug hears of the request; it prints nothing
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
    // A resolution that outlives its time-out is left to finish on its own: without this, ending the
    // exchange would wait for the system resolver, however long it takes.
    curl.easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);

    const Clock::time_point start = Clock::now();
    curl.multi_add_handle(multi.get(), e);
    int running = 1;
    while (true) {
        if (curl.multi_perform(multi.get(), &running) != CURLM_OK) {
            curl.multi_remove_handle(multi.get(), e);
            throw ServiceError("the HTTP exchange with " + host + " failed");
        }
        if (running == 0) {
            break;
        }
        const Deadline deadline = CurrentDeadline(exchange, start, timeouts);
        const Clock::time_point now = Clock::now();
        if (now >= deadline.at) {
            curl.multi_remove_handle(multi.get(), e);
            throw ServiceError(std::string("time-out while ") + deadline.phase + " (" + host + ")");
        }
        const auto wait = std::chrono::ceil<milliseconds>(deadline.at - now).count();
        curl.multi_poll(multi.get(), nullptr, 0, static_cast<int>(std::clamp<long long>(wait, 1, 1000)),
                        nullptr);
    }

    CURLcode result = CURLE_OK;
    int queued = 0;
    while (CURLMsg* message = curl.multi_info_read(multi.get(), &queued)) {
        if (message->msg == CURLMSG_DONE) {
            result = message->data.result;
        }
    }
    curl.multi_remove_handle(multi.get(), e);

    ServiceAnswer answer;
    curl.easy_getinfo(e, CURLINFO_RESPONSE_CODE, &answer.status);
    if (exchange.tooLarge) {
        throw ServiceError("the answer of " + host + " is larger than " + std::to_string(maxAnswerBytes) +
                           " bytes");
    }
    if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && exchange.bodyNotRead)) {
        const std::string detail = errorText[0] != '\0' ? errorText : curl.easy_strerror(result);
        throw ServiceError(WithoutQuery(detail));
    }
    if (answer.status == 200) {
        const DeclaredLength& declared = exchange.declared;
        if (!declared.chunked && declared.unreadable) {
            throw ServiceError("the answer of " + host + " declares a length that is no number");
        }
        if (!declared.chunked && declared.bytes && *declared.bytes != exchange.body.size()) {
            throw ServiceError("the answer of " + host + " is shorter than it declares");
        }
        answer.body = Decode::BytesToText(exchange.body);
    }
    return answer;
}

}  // namespace Service
