#include "catalogue/CatalogueQuery.h"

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

}  // namespace

std::string PqfQuery(SearchKind kind, std::string_view term) {
    const char* use = kind == SearchKind::Title ? "4" : kind == SearchKind::SeriesTitle ? "5" : "7";
    return std::string("@attr 1=") + use + ' ' + Quoted(term, "");
}

std::string CqlQuery(SearchKind kind, std::string_view term) {
    const char* index = kind == SearchKind::Title         ? "dc.title"
                        : kind == SearchKind::SeriesTitle ? "bath.seriesTitle"
                                                          : "bath.isbn";
    // "*", "?" and "^" are CQL's masking and anchoring characters: here they are the title's own.
    return std::string(index) + '=' + Quoted(term, "*?^");
}

}  // namespace Catalogue
