// record-service: a stand-in for the online record service, on 127.0.0.1 only.
//
//   record-service [--port N] [--stall-ms N] [--encoding gbk|utf-8] [--answer VALUE=WORD]... [FILE...]
//
// Serves "/app/" and "/marcserch/app/" alike. Without FILE it answers from the project's own made-up
// catalogue; with files, from their ISO 2709 records. Port 0 (the default) picks a free port. The first
// line on standard output is the service's address; each request is logged on standard error with its
// password replaced by "***". See tools/record-service/README.md.

#include "AccountPages.h"
#include "Answers.h"
#include "Catalogue.h"
#include "Decode.h"

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>

extern const char kEmbeddedCatalogue[];
extern const std::size_t kEmbeddedCatalogueSize;

namespace {

using RecordService::Catalogue;
using RecordService::CatalogueRecord;
using RecordService::Switch;

constexpr std::size_t kMaxRecords = 1000;
constexpr std::size_t kDefaultRecords = 10;
constexpr std::size_t kHugeBytes = std::size_t{1} << 30;
// Neither records nor UTF-8: a byte-order mark of the wrong kind, a stray continuation byte, a NUL, a
// sequence cut short in the middle and one cut short at the end.
constexpr char kGarbage[] = "\xFF\xFE<html>\x80\xC3(\0\xE4\xB8 garbage\xF0\x9F";

struct Options {
    int port = 0;
    int stallMs = 30000;
    bool utf8 = false;
    std::vector<std::string> files;
    std::map<std::u16string, std::u16string> answers;  // a search value answered as a switch word
};

// Accounts that log in (user name, password). "restricted" logs in from nowhere: its IP is refused.
const std::map<std::u16string, std::u16string> kAccounts = {
    {u"demo", u"demo"},
    {u"lib01", u"lib01"},
    {u"编目员", u"demo"},
};
constexpr std::u16string_view kRestrictedAccount = u"restricted";

std::u16string Text(const std::string& utf8) {
    return Decode::BytesToText(utf8);
}

std::optional<Options> ParseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue) {
            options.port = std::stoi(argv[++i]);
        } else if (arg == "--stall-ms" && hasValue) {
            options.stallMs = std::stoi(argv[++i]);
        } else if (arg == "--encoding" && hasValue) {
            const std::string encoding = argv[++i];
            if (encoding != "gbk" && encoding != "utf-8")
                return std::nullopt;
            options.utf8 = encoding == "utf-8";
        } else if (arg == "--answer" && hasValue) {
            const std::string pair = argv[++i];
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos || !RecordService::SwitchNamed(Text(pair.substr(equals + 1))))
                return std::nullopt;
            options.answers[Text(pair.substr(0, equals))] = Text(pair.substr(equals + 1));
        } else if (arg.starts_with("--")) {
            return std::nullopt;
        } else {
            options.files.push_back(arg);
        }
    }
    return options;
}

class Service {
  public:
    Service(Catalogue catalogue, int stallMs, std::map<std::u16string, std::u16string> answers)
        : catalogue_(std::move(catalogue)), stallMs_(stallMs), answers_(std::move(answers)) {}

    void Handle(const httplib::Request& request, httplib::Response& response) const {
        const std::u16string user = Text(request.get_param_value("uid"));
        const std::u16string value = Text(request.get_param_value("value"));
        const bool login = request.get_param_value("key") == "login";
        const auto answer = answers_.find(value);
        std::optional<Switch> shape =
            RecordService::SwitchNamed(answer != answers_.end() ? answer->second : value);
        if (!shape)
            shape = RecordService::SwitchNamed(user);
        if (shape) {
            Shape(*shape, request, login, response);
        } else if (login) {
            response.set_content(LoginBody(user, Text(request.get_param_value("pwd"))),
                                 "text/plain; charset=utf-8");
        } else {
            response.set_content(SearchBody(request, user), "application/json; charset=utf-8");
        }
    }

  private:
    static std::string LoginBody(const std::u16string& user, const std::u16string& password) {
        if (user == kRestrictedAccount)
            return "Your IP address is restricted.";
        const auto account = kAccounts.find(user);
        if (account != kAccounts.end() && account->second == password)
            return "ok|" + Decode::TextToUtf8(user);
        return "error: wrong user name or password";
    }

    std::string SearchBody(const httplib::Request& request, const std::u16string& user) const {
        const auto account = kAccounts.find(user);
        if (account == kAccounts.end())
            return "err1";
        if (account->second != Text(request.get_param_value("pwd")))
            return "err2";
        const std::size_t limit = Limit(request);
        if (limit == 0)
            return "[]";
        const std::string key = request.get_param_value("key");
        const std::u16string value = Text(request.get_param_value("value"));
        const std::string caifang = request.get_param_value("caifang");
        const auto find = [&](bool acquisition) {
            if (key == "isbn")
                return catalogue_.ByIsbn(value, acquisition);
            if (key == "ztming")
                return catalogue_.ByTitle(value, acquisition);
            if (key == "SeriesName")
                return catalogue_.BySeries(value, acquisition);
            return std::vector<const CatalogueRecord*>{};
        };
        // caifang=2: acquisition records only; caifang=1: acquisition records stand in when an ISBN
        // finds no full record; no caifang: full records only.
        std::vector<const CatalogueRecord*> found = find(caifang == "2");
        if (found.empty() && caifang == "1" && key == "isbn")
            found = find(true);
        if (found.size() > limit)
            found.resize(limit);
        return RecordService::RecordsBody(found);
    }

    // "size": a positive number asks for at most that many records (up to 1000); zero or a negative
    // number for none; anything else for the default of 10.
    static std::size_t Limit(const httplib::Request& request) {
        const std::string size = request.get_param_value("size");
        try {
            std::size_t used = 0;
            const long long limit = std::stoll(size, &used);
            if (used != size.size())
                return kDefaultRecords;
            return limit <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(limit), kMaxRecords);
        } catch (const std::exception&) {
            return kDefaultRecords;
        }
    }

    // What a shaped request would have answered without its pause or damage.
    std::string UsualBody(bool login, std::size_t count) const {
        if (login)
            return "ok|stand-in";
        std::vector<const CatalogueRecord*> records;
        for (std::size_t i = 0; i < count && !catalogue_.Records().empty(); ++i) {
            records.push_back(&catalogue_.Records()[i % catalogue_.Size()]);
        }
        return RecordService::RecordsBody(records);
    }

    void Pause() const { std::this_thread::sleep_for(std::chrono::milliseconds(stallMs_)); }

    void Shape(Switch shape, const httplib::Request& request, bool login, httplib::Response& response) const {
        const char* type = "application/json; charset=utf-8";
        switch (shape) {
            case Switch::Err0:
                return response.set_content("err0", type);
            case Switch::Err1:
                return response.set_content("err1", type);
            case Switch::Err2:
                return response.set_content("err2", type);
            case Switch::Status500:
                response.status = 500;
                return response.set_content("Internal Server Error", "text/plain");
            case Switch::Stall:
                Pause();
                return response.set_content(UsualBody(login, 3), type);
            case Switch::Garbage:
                return response.set_content(kGarbage, sizeof kGarbage - 1, type);
            case Switch::Repeat:
                return response.set_content(UsualBody(login, std::max<std::size_t>(Limit(request), 1)), type);
            case Switch::StallMiddle:
            case Switch::Cut: {
                auto body = std::make_shared<std::string>(UsualBody(login, 3));
                const bool cut = shape == Switch::Cut;
                response.set_content_provider(
                    body->size(), type,
                    [this, body, cut](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                        const std::size_t half = body->size() / 2;
                        if (offset < half)
                            return sink.write(body->data(), half);
                        if (cut)
                            return false;  // the connection closes half way
                        Pause();
                        return sink.write(body->data() + offset, body->size() - offset);
                    });
                return;
            }
            case Switch::Huge: {
                auto chunk = std::make_shared<std::string>();
                const std::string body = UsualBody(login, 3);
                while (chunk->size() < (1 << 20))
                    *chunk += body;
                response.set_content_provider(
                    kHugeBytes, type,
                    [chunk](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                        (void)offset;
                        return sink.write(chunk->data(), std::min(length, chunk->size()));
                    });
                return;
            }
        }
    }

    Catalogue catalogue_;
    int stallMs_;
    std::map<std::u16string, std::u16string> answers_;
};

std::string MaskPassword(const std::string& target) {
    static const std::regex password("([?&]pwd=)[^&]*");
    return std::regex_replace(target, password, "$1***");
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = ParseArguments(argc, argv);
    if (!options) {
        std::cerr << "usage: record-service [--port N] [--stall-ms N] [--encoding gbk|utf-8] [FILE...]\n";
        return 2;
    }
    Catalogue catalogue;
    if (options->files.empty()) {
        catalogue.AddFile(std::string_view(kEmbeddedCatalogue, kEmbeddedCatalogueSize), false);
    }
    for (const std::string& file : options->files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::cerr << "record-service: cannot open " << file << '\n';
            return 2;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        catalogue.AddFile(bytes, options->utf8);
    }

    std::cerr << "record-service: " << catalogue.Size() << " records\n";
    const Service service(std::move(catalogue), options->stallMs, options->answers);
    httplib::Server server;
    std::mutex logLock;
    // The request's line is logged before its answer goes out, so that whoever has the answer finds the
    // line already written.
    const auto handler = [&service, &logLock](const httplib::Request& request, httplib::Response& response) {
        service.Handle(request, response);
        const int status = response.status == -1 ? 200 : response.status;  // unset means 200
        const std::lock_guard<std::mutex> lock(logLock);
        std::cerr << request.method << ' ' << MaskPassword(request.target) << ' ' << status << std::endl;
    };
    server.Get("/app/", handler);
    server.Get("/marcserch/app/", handler);
    std::size_t pageCount = 0;
    const RecordService::AccountPage* pages = RecordService::AccountPages(pageCount);
    for (std::size_t i = 0; i < pageCount; ++i) {
        const RecordService::AccountPage page = pages[i];
        server.Get(std::string(page.path),
                   [page, &logLock](const httplib::Request& request, httplib::Response& response) {
                       response.set_content(std::string(page.html), "text/html; charset=utf-8");
                       const std::lock_guard<std::mutex> lock(logLock);
                       // The path only: the forms send their passwords in the query.
            std::cerr << request.method << ' ' << request.path << " 200" << std::endl;
                   });
    }

    const int port = options->port == 0
                         ? server.bind_to_any_port("127.0.0.1")
                         : (server.bind_to_port("127.0.0.1", options->port) ? options->port : -1);
    if (port <= 0) {
        std::cerr << "record-service: cannot listen on 127.0.0.1:" << options->port << '\n';
        return 2;
    }
    std::printf("http://127.0.0.1:%d\n", port);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
