#include "CatalogueServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <utility>

namespace CatalogueServer {

namespace {

namespace fs = std::filesystem;

// A loopback port that was free a moment ago.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

bool Listening(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool open = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return open;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// Runs a program in `folder` with its output appended to `log`; starts it only, when `wait` is false.
pid_t Run(const std::vector<std::string>& arguments, const fs::path& folder, const fs::path& log,
          const fs::path& output = {}, bool wait = true) {
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    if (pid == 0) {
        // The caller may block signals to wait for them: the server must still hear its SIGTERM.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        const int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const int out = output.empty() ? err : ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    if (!wait)
        return pid;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(arguments[0] + " failed: " + Read(log));
    return pid;
}

// The retrievals of one listener: MARC records (as usmarc and as unimarc, the same stored record) in
// `charset`, and MARCXML for SRU.
std::string Retrievals(const char* charset) {
    const std::string convert =
        std::string(charset) == "utf-8"
            ? std::string()
            : std::string("<marc inputformat=\"marc\" outputformat=\"marc\" inputcharset=\"utf-8\" outputcharset=\"") +
                  charset + "\"/>";
    std::string xml = "    <retrievalinfo>\n";
    for (const char* syntax : {"usmarc", "unimarc"}) {
        xml += std::string("      <retrieval syntax=\"") + syntax + "\"><backend syntax=\"usmarc\" name=\"F\">" +
               convert + "</backend></retrieval>\n";
    }
    xml += "      <retrieval syntax=\"xml\" name=\"marcxml\" identifier=\"info:srw/schema/1/marcxml-v1.1\">"
           "<backend syntax=\"usmarc\" name=\"F\"><marc inputformat=\"marc\" outputformat=\"marcxml\" "
           "inputcharset=\"utf-8\" outputcharset=\"utf-8\"/></backend></retrieval>\n";
    return xml + "    </retrievalinfo>\n";
}

}  // namespace

std::vector<CatalogueFile> ProjectCatalogue() {
    const std::string fixtures = BREVORA_CATALOGUE_FIXTURES_DIR;
    return {{fixtures + "/catalogue.iso", "GBK"},
            {fixtures + "/public-cnmarc.iso", "GBK"},
            {fixtures + "/public-marc21.mrc", "UTF-8"},
            {fixtures + "/public-marc8.mrc", "MARC-8"}};
}

Launcher::Launcher(const std::vector<CatalogueFile>& files, IsbnIndex isbnIndex) {
    char name[] = "/tmp/catalogue-server-XXXXXX";
    if (!::mkdtemp(name))
        throw std::runtime_error("cannot create the catalogue server's folder");
    folder_ = name;
    const fs::path folder = folder_;
    const fs::path log = folder / "zebra.log";
    try {
        for (const char* sub : {"reg", "shadow", "lock", "tmp"})
            fs::create_directory(folder / sub);
        // One register; each listener its own configuration, which says what its query terms are
        // written in (without it Zebra reads them as ISO 8859-1): the GBK listener is a Chinese
        // catalogue that reads GBK terms, the MARC-8 one reads MARC-8.
        // A catalogue that splits its ISBNs at the hyphens reads its index types from its own folder
        // first: its word index by Zebra's plain character map, which takes hyphens (as all punctuation)
        // for spaces, as the word indexes of many library systems do.
        std::string profile = std::string(BREVORA_CATALOGUE_SERVER_DIR) + "/zebra:/usr/share/idzebra-2.0/tab";
        if (isbnIndex == IsbnIndex::HyphensSplit) {
            fs::create_directory(folder / "rules");
            Write(folder / "rules" / "default.idx",
                  "index w\ncompleteness 0\nposition 1\nalwaysmatches 1\nfirstinfield 1\ncharmap string.chr\n\n"
                  "index p\ncompleteness 1\ncharmap string.chr\n\nsort s\ncompleteness 1\ncharmap string.chr\n");
            profile = (folder / "rules").string() + ":" + profile;
        }
        const std::string common =
            "profilePath: " + profile + "\n"
            "attset: bib1.att\n"
            "recordType: grs.marcxml.brevora\n"
            "register: " + (folder / "reg").string() + ":100M\n"
            "shadow: " + (folder / "shadow").string() + ":100M\n"
            "lockDir: " + (folder / "lock").string() + "\n"
            "setTmpDir: " + (folder / "tmp").string() + "\n"
            "keyTmpDir: " + (folder / "tmp").string() + "\n";
        Write(folder / "zebra.cfg", common + "encoding: utf-8\n");
        Write(folder / "zebra-gbk.cfg", common + "encoding: gbk\n");
        Write(folder / "zebra-marc-8.cfg", common + "encoding: marc8\n");
        // CQL as YAZ maps it, and the Bath series title too.
        Write(folder / "cql.properties",
              Read("/usr/share/yaz/etc/pqf.properties") + "\nindex.bath.seriesTitle = 1=5\n");

        Run({"zebraidx", "-c", "zebra.cfg", "init"}, folder, log);
        for (std::size_t i = 0; i < files.size(); ++i) {
            // Zebra reads UTF-8 records: each file is converted by YAZ first. Leader/09 stays blank, as
            // the listeners that convert to GBK and MARC-8 send it (YAZ does not change it on the way).
            const fs::path utf8 = folder / ("records-" + std::to_string(i) + ".mrc");
            Run({"yaz-marcdump", "-f", files[i].encoding, "-t", "UTF-8", "-o", "marc", "-l", "9=32", files[i].path},
                folder, log, utf8);
            Run({"zebraidx", "-c", "zebra.cfg", "update", utf8.string()}, folder, log);
        }
        Run({"zebraidx", "-c", "zebra.cfg", "commit"}, folder, log);

        // Ports free a moment ago can be taken before the server binds them: a start that fails so is
        // tried again on other ports, three times at most.
        for (int attempt = 1;; ++attempt) {
            if (Start(folder, log))
                break;
            if (attempt == 3)
                throw std::runtime_error("the catalogue server did not start: " + Read(log));
        }
    } catch (...) {
        Stop();
        throw;
    }
}

bool Launcher::Start(const std::filesystem::path& folder, const std::filesystem::path& log) {
    const char* charsets[] = {"utf-8", "gbk", "marc-8"};
    std::string xml = "<yazgfs>\n";
    for (int i = 0; i < 3; ++i) {
        ports_[i] = FreePort();
        xml += "  <listen id=\"l" + std::to_string(i) + "\">tcp:127.0.0.1:" + std::to_string(ports_[i]) +
               "</listen>\n";
    }
    for (int i = 0; i < 3; ++i) {
        const std::string config = i == 0 ? "zebra.cfg" : std::string("zebra-") + charsets[i] + ".cfg";
        xml += "  <server id=\"s" + std::to_string(i) + "\" listenref=\"l" + std::to_string(i) + "\">\n"
               "    <config>" + config + "</config>\n"
               "    <cql2rpn>cql.properties</cql2rpn>\n" +
               Retrievals(charsets[i]) + "  </server>\n";
    }
    Write(folder / "yazgfs.xml", xml + "</yazgfs>\n");
    pid_ = Run({"zebrasrv", "-f", "yazgfs.xml"}, folder, log, {}, /*wait=*/false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(Listening(ports_[0]) && Listening(ports_[1]) && Listening(ports_[2]))) {
        const bool ended = ::waitpid(pid_, nullptr, WNOHANG) == pid_;  // gave up (a port was taken)
        if (ended || std::chrono::steady_clock::now() > deadline) {
            if (!ended) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
            }
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

Launcher::~Launcher() {
    Stop();
}

void Launcher::Stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        // A server that does not end within two seconds is killed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
    }
    if (!folder_.empty()) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        folder_.clear();
    }
}

int Launcher::Port(Charset charset) const {
    return ports_[static_cast<int>(charset)];
}

std::string Launcher::Z3950(Charset charset) const {
    return "127.0.0.1:" + std::to_string(Port(charset)) + "/Default";
}

std::string Launcher::Sru(Charset charset) const {
    return "http://127.0.0.1:" + std::to_string(Port(charset)) + "/Default";
}

Catalogue::Target Launcher::Target(Charset charset, std::string name) const {
    Catalogue::Target target;
    target.name = std::move(name);
    target.host = "127.0.0.1";
    target.port = Port(charset);
    target.database = "Default";
    target.syntax = charset == Charset::Gbk ? Catalogue::Syntax::Unimarc : Catalogue::Syntax::Marc21;
    target.charset = charset == Charset::Gbk     ? Catalogue::Charset::Gbk
                     : charset == Charset::Marc8 ? Catalogue::Charset::Marc8
                                                 : Catalogue::Charset::Utf8;
    return target;
}

Catalogue::Target Launcher::SruTarget(std::string name) const {
    Catalogue::Target target = Target(Charset::Utf8, std::move(name));
    target.host = Sru(Charset::Utf8);
    return target;
}

std::string Launcher::Log() const {
    return Read(fs::path(folder_) / "zebra.log");
}

}  // namespace CatalogueServer
