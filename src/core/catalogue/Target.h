// One public catalogue as the cataloguer lists it: where it answers (Z39.50 host and port, or an SRU base
// address), its database, the record syntax and character set its records come in, and an account when
// it asks for one.
#pragma once

#include <string>

namespace Catalogue {

enum class Syntax { Marc21, Unimarc };
enum class Charset { Utf8, Marc8, Gbk };

struct Target {
    std::string name;      // as the cataloguer knows it (UTF-8)
    std::string host;      // a host name or address; an "http://" or "https://" base address means SRU
    int port = 210;        // Z39.50 only (SRU takes the port from its address)
    std::string database;  // Z39.50 only (SRU takes the database from its address)
    Syntax syntax = Syntax::Marc21;
    Charset charset = Charset::Utf8;  // of the records the target sends over Z39.50 (SRU sends UTF-8 XML)
    std::string user;
    std::string password;  // never written to a file, a log or a message
    int timeoutSeconds = 10;  // for each of connecting, searching and fetching the records
    bool batchFallback = false;  // asked in a batch run for the entries the record service does not have
    // The library's own catalogue (本馆目录, at most one in the list): asked whether the library already
    // holds each hit's book, and, when the batch tab says so, each batch entry before the record service.
    bool ownCatalogue = false;
    // Its MARC 21 records are turned into CNMARC as they arrive (the library catalogues in CNMARC).
    bool convertToCnmarc = false;

    bool Sru() const { return host.starts_with("http://") || host.starts_with("https://"); }
    bool operator==(const Target&) const = default;
};

}  // namespace Catalogue
