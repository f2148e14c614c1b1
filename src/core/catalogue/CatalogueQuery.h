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

// How a Z39.50 title or series title matches: its words anywhere in the title, truncated on both sides
// (Bib-1 truncation 5=3, so "软件" finds 软件加密与解密 where a catalogue indexes a Chinese title as one
// word), or the term as the target's own default takes it (for a target that refuses truncation). An
// ISBN is always asked as it is.
enum class Match { Words, AsGiven };

// `term` is UTF-8.
std::string PqfQuery(SearchKind kind, std::string_view term, Match match = Match::Words);
std::string CqlQuery(SearchKind kind, std::string_view term);

}  // namespace Catalogue
