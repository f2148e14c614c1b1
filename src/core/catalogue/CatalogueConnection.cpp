#include "catalogue/CatalogueConnection.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <yaz/marcdisp.h>
#include <yaz/wrbuf.h>
#include <yaz/zoom.h>

#include <string>
#include <utility>

namespace Catalogue {

namespace {

// An SRU record (MARCXML) as ISO 2709 in UTF-8; empty when it is not MARCXML YAZ can read.
std::string MarcXmlToIso2709(std::string_view xml) {
    std::string iso;
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc)
        return iso;
    const yaz_marc_t marc = yaz_marc_create();
    WRBUF buffer = wrbuf_alloc();
    if (yaz_marc_read_xml(marc, xmlDocGetRootElement(doc)) == 0) {
        yaz_marc_xml(marc, YAZ_MARC_ISO2709);
        if (yaz_marc_write_mode(marc, buffer) == 0)
            iso.assign(wrbuf_buf(buffer), wrbuf_len(buffer));
    }
    wrbuf_destroy(buffer);
    yaz_marc_destroy(marc);
    xmlFreeDoc(doc);
    return iso;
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
            ZOOM_resultset_destroy(results);
        if (query)
            ZOOM_query_destroy(query);
        results = nullptr;
        query = nullptr;
    }
    void Close() {
        DropSearch();
        if (connection)
            ZOOM_connection_destroy(connection);
        connection = nullptr;
    }
    ~Zoom() { Close(); }
};

Connection::Connection(Target target) : target_(std::move(target)), zoom_(std::make_unique<Zoom>()) {}

Connection::~Connection() = default;

Answer Connection::Search(SearchKind kind, std::string_view term, std::size_t limit) {
    Connection* self = this;
    return SearchTogether(std::span<Connection* const>(&self, 1), kind, term, limit).front();
}

namespace {

// Starts the search on `c`'s connection (opening it first when it is not open), without waiting.
void Begin(const Target& target, ZOOM_connection& connection, ZOOM_query& query, ZOOM_resultset& results,
           SearchKind kind, std::string_view term, std::size_t limit) {
    if (!connection) {
        ZOOM_options options = ZOOM_options_create();
        ZOOM_options_set(options, "async", "1");
        ZOOM_options_set(options, "timeout", std::to_string(target.timeoutSeconds).c_str());
        if (!target.user.empty())
            ZOOM_options_set(options, "user", target.user.c_str());
        if (!target.password.empty())
            ZOOM_options_set(options, "password", target.password.c_str());
        if (target.Sru()) {
            ZOOM_options_set(options, "sru", "get");
            ZOOM_options_set(options, "sru_version", "1.2");
        } else {
            ZOOM_options_set(options, "databaseName", target.database.c_str());
        }
        connection = ZOOM_connection_create(options);
        ZOOM_options_destroy(options);
        if (target.Sru())
            ZOOM_connection_connect(connection, target.host.c_str(), 0);
        else
            ZOOM_connection_connect(connection, target.host.c_str(), target.port);
    }
    if (target.Sru()) {
        ZOOM_connection_option_set(connection, "schema", "marcxml");
        ZOOM_connection_option_set(connection, "preferredRecordSyntax", "xml");
    } else {
        ZOOM_connection_option_set(connection, "preferredRecordSyntax",
                                   target.syntax == Syntax::Unimarc ? "unimarc" : "usmarc");
        ZOOM_connection_option_set(connection, "elementSetName", "F");
    }
    ZOOM_connection_option_set(connection, "count", std::to_string(limit).c_str());
    ZOOM_connection_option_set(connection, "presentChunk", "0");
    query = ZOOM_query_create();
    const std::string text = target.Sru() ? CqlQuery(kind, term) : PqfQuery(kind, term);
    if (target.Sru())
        ZOOM_query_cql(query, text.c_str());
    else
        ZOOM_query_prefix(query, text.c_str());
    results = ZOOM_connection_search(connection, query);
    if (limit > 0)
        ZOOM_resultset_records(results, nullptr, 0, limit);
}

Answer Collect(const Target& target, ZOOM_connection connection, ZOOM_resultset results, std::size_t limit) {
    Answer answer;
    answer.sru = target.Sru();
    const char* message = nullptr;
    const char* addinfo = nullptr;
    const int error = ZOOM_connection_error(connection, &message, &addinfo);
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
    answer.hits = ZOOM_resultset_size(results);
    if (answer.hits == 0) {
        answer.status = Answer::Status::NoHits;
        return answer;
    }
    answer.status = Answer::Status::Records;
    const std::size_t count = std::min(answer.hits, limit);
    for (std::size_t i = 0; i < count; ++i) {
        ZOOM_record record = ZOOM_resultset_record_immediate(results, i);
        if (!record)
            continue;
        const char* recordMessage = nullptr;
        const char* recordAddinfo = nullptr;
        const char* diagset = nullptr;
        if (const int code = ZOOM_record_error(record, &recordMessage, &recordAddinfo, &diagset); code != 0) {
            // A surrogate diagnostic in place of the record: told when no record came at all.
            if (answer.code == 0) {
                answer.code = code;
                answer.message = Text(recordMessage);
                answer.addinfo = Text(recordAddinfo);
            }
            continue;
        }
        int length = 0;
        const char* raw = ZOOM_record_get(record, "raw", &length);
        if (!raw || length <= 0)
            continue;
        std::string bytes(raw, static_cast<std::size_t>(length));
        if (target.Sru())
            bytes = MarcXmlToIso2709(bytes);
        if (!bytes.empty())
            answer.records.push_back(std::move(bytes));
    }
    if (answer.records.empty() && answer.code != 0)
        answer.status = Answer::Status::Diagnostic;
    return answer;
}

}  // namespace

std::vector<Answer> SearchTogether(std::span<Connection* const> connections, SearchKind kind,
                                   std::string_view term, std::size_t limit) {
    std::vector<ZOOM_connection> zooms;
    for (Connection* c : connections) {
        Connection::Zoom& z = *c->zoom_;
        z.DropSearch();
        Begin(c->target_, z.connection, z.query, z.results, kind, term, limit);
        zooms.push_back(z.connection);
    }
    // Every connection's exchange runs in one event loop; each ends by its own time-out at the latest.
    while (ZOOM_event(static_cast<int>(zooms.size()), zooms.data()) != 0) {
    }
    std::vector<Answer> answers;
    for (Connection* c : connections) {
        Connection::Zoom& z = *c->zoom_;
        answers.push_back(Collect(c->target_, z.connection, z.results, limit));
        z.DropSearch();
        // A connection that failed is opened anew for the next search.
        if (answers.back().status == Answer::Status::Failed)
            z.Close();
    }
    return answers;
}

}  // namespace Catalogue
