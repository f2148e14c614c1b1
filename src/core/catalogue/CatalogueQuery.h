// The query a catalogue receives for a search: Z39.50 gets PQF with a Bib-1 use attribute (ISBN 7,
// title 4, series title 5), SRU gets CQL (bath.isbn, dc.title, bath.seriesTitle). An ISBN is searched in
// every form (ISBN-13 and ISBN-10, plain and hyphenated: "@or" of the forms in PQF, "or" in CQL), since a
// catalogue finds only the form it indexed; a text that holds no ISBN is searched as it is. Each term is
// one quoted term: quotes, backslashes, "@attr" and CQL's masking characters in it are searched for as
// text, never read as query syntax.
#pragma once

#include <string>
#include <string_view>

namespace Catalogue {

enum class SearchKind { Isbn, Title, SeriesTitle };

// `term` is UTF-8.
std::string PqfQuery(SearchKind kind, std::string_view term);
std::string CqlQuery(SearchKind kind, std::string_view term);

}  // namespace Catalogue
