// The cells of one result grid row: from a CNMARC record's fields (with MARC 21 fallbacks), or, for a
// MARC 21 record (a 245 title and no 200), from its own fields.
#pragma once

#include "iso2709/Record.h"
#include "marc/RecordEncoding.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Decode {

// Grid columns in order; the record column and the spare column are never shown.
enum ResultColumn : std::size_t {
    kTitleColumn = 0,
    kStandardNumberColumn = 1,
    kAuthorColumn = 2,
    kDateColumn = 3,
    kPriceColumn = 4,
    kRecordColumn = 5,
    kSpareColumn = 6,
};

inline constexpr std::size_t kResultColumnCount = 7;

using ResultRow = std::array<std::u16string, kResultColumnCount>;

// Title, standard number, author, date, price, the record itself and an empty cell. A lookup that fails
// counts as an empty value; a caller adds no row whose title is empty. When `failure` is given, it
// receives the reason of the first failed lookup (left untouched when every lookup succeeded).
// `counts` is the encoding the record's numbers count in (GBK for the record service's records).
ResultRow BuildResultRow(std::u16string_view record, std::string* failure, RecordEncoding counts);
// The same, the record's text moved into its cell rather than copied.
ResultRow BuildResultRow(std::u16string&& record, std::string* failure, RecordEncoding counts);

// The shown cells alone (columns 0 to 4), the record and spare columns left empty.
ResultRow BuildShownCells(const Iso2709::Record& record, std::string* failure);
ResultRow BuildShownCells(std::u16string_view record, std::string* failure, RecordEncoding counts);

// The rows of an answer's records in answer order, each record moved into its row; a record that
// cannot be read (or held) gives none.
std::vector<ResultRow> BuildResultRows(const std::vector<Iso2709::Record>& records);

}  // namespace Decode
