// Starts a real Z39.50/SRU server (Zebra) on loopback for a test, a benchmark or the demo, holding the
// project's made-up public catalogue, and stops it again. Zebra indexes the records in UTF-8; three
// listeners send them in the three character sets such servers send: UTF-8, GBK and MARC-8. Each
// listener answers Z39.50 and SRU (HTTP) on its port, database "Default".
#pragma once

#include "catalogue/Target.h"

#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace CatalogueServer {

enum class Charset { Utf8, Gbk, Marc8 };

// How the catalogue breaks its fields into words: by ICU, an ISBN one word whatever hyphens it holds (a
// search for 9787115270757 finds 978-7-115-27075-7); or, as many library systems do, at every blank and
// punctuation mark, an ISBN a word between each two hyphens (only its hyphenated form finds it).
enum class IsbnIndex { OneWord, HyphensSplit };

struct CatalogueFile {
    std::string path;
    std::string encoding;  // as yaz-marcdump names it: "GBK", "UTF-8", "MARC-8"
};

// The tests' catalogue: tests/fixtures/catalogue.iso and the three public-* files.
std::vector<CatalogueFile> ProjectCatalogue();

class Launcher {
  public:
    // Indexes `files` in a fresh folder and starts zebrasrv; throws std::runtime_error with Zebra's log
    // when it does not come up within ten seconds.
    explicit Launcher(const std::vector<CatalogueFile>& files = ProjectCatalogue(),
                      IsbnIndex isbnIndex = IsbnIndex::OneWord);
    ~Launcher();
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    int Port(Charset charset) const;
    // "127.0.0.1:PORT/Default": the Z39.50 target of that listener.
    std::string Z3950(Charset charset) const;
    // "http://127.0.0.1:PORT/Default": the SRU base address of that listener.
    std::string Sru(Charset charset) const;
    // The Z39.50 target of that listener, named `name`: UNIMARC in GBK from the GBK listener, MARC 21
    // in the listener's character set from the others; ten seconds at most for each exchange.
    Catalogue::Target Target(Charset charset, std::string name) const;
    // The SRU target (UTF-8 MARCXML), named `name`.
    Catalogue::Target SruTarget(std::string name) const;
    // The server's log so far.
    std::string Log() const;

  private:
    // Starts zebrasrv on three free ports; false when it did not come up within ten seconds.
    bool Start(const std::filesystem::path& folder, const std::filesystem::path& log);
    void Stop();

    std::string folder_;
    pid_t pid_ = -1;
    int ports_[3] = {0, 0, 0};
};

}  // namespace CatalogueServer
