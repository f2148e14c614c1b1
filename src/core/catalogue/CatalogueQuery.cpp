#include "catalogue/CatalogueQuery.h"

#include "isbn/IsbnForms.h"
#include "text/TextCodecs.h"

#include <vector>

namespace Catalogue {

namespace {

// The term between double quotes, with `special` characters (and the quote and the backslash) each
// escaped by a backslash.
std::string Quoted(std::string_view term, std::string_view special) {
    std::string quoted = "\"";
    for (const char c : term) {
        if (c == '"' || c == '\\' || special.find(c) != std::string_view::npos)
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// The terms searched for: every form of an ISBN (the one the catalogue indexed is among them), else the
// term as it is.
std::vector<std::string> Terms(SearchKind kind, std::string_view term) {
    if (kind != SearchKind::Isbn)
        return {std::string(term)};
    const std::vector<std::u16string> forms = Isbn::SearchForms(Decode::BytesToText(term));
    if (forms.size() == 1)
        return {std::string(term)};  // no ISBN: the text as it was given
    std::vector<std::string> terms;
    for (const std::u16string& form : forms)
        terms.push_back(Decode::TextToUtf8(form));
    return terms;
}

}  // namespace

std::string PqfQuery(SearchKind kind, std::string_view term, Match match) {
    const char* use = kind == SearchKind::Title ? "4" : kind == SearchKind::SeriesTitle ? "5" : "7";
    const char* truncation = kind != SearchKind::Isbn && match == Match::Words ? " @attr 5=3" : "";
    const std::vector<std::string> terms = Terms(kind, term);
    std::string query;
    for (std::size_t i = 1; i < terms.size(); ++i)
        query += "@or ";  // prefix notation: ((a or b) or c) ...
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (i > 0)
            query += ' ';
        query += std::string("@attr 1=") + use + truncation + ' ' + Quoted(terms[i], "");
    }
    return query;
}

std::string CqlQuery(SearchKind kind, std::string_view term) {
    const char* index = kind == SearchKind::Title         ? "dc.title"
                        : kind == SearchKind::SeriesTitle ? "bath.seriesTitle"
                                                          : "bath.isbn";
    std::string query;
    for (const std::string& each : Terms(kind, term)) {
        if (!query.empty())
            query += " or ";
        // "*", "?" and "^" are CQL's masking and anchoring characters: here they are the title's own.
        query += std::string(index) + '=' + Quoted(each, "*?^");
    }
    return query;
}

}  // namespace Catalogue
