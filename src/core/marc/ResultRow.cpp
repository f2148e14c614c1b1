#include "marc/ResultRow.h"

#include "marc/MarcField.h"
#include "marc/RecordError.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

namespace Decode {

namespace {

// Looks values up in one record; a failed lookup gives the empty text and its reason is kept.
class CellReader {
  public:
    CellReader(std::u16string_view record, RecordEncoding counts) : record_(record, counts) {}

    std::u16string operator()(std::u16string_view selector) {
        try {
            return GetMarcField(record_, selector);
        } catch (const RecordError& e) {
            if (failure_.empty()) {
                failure_ = e.what();
            }
            return {};
        }
    }

    const std::string& Failure() const { return failure_; }

    // Whether the record is MARC 21: a 245 title and no 200 (UNIMARC's title). One that cannot say (its
    // directory cannot be read) is read as CNMARC.
    bool Marc21() const {
        try {
            bool title245 = false;
            for (const std::uint64_t tag : record_.PackedTags()) {
                if (tag == ParsedRecord::PackTag(u"200"))
                    return false;
                title245 = title245 || tag == ParsedRecord::PackTag(u"245");
            }
            return title245;
        } catch (const RecordError&) {
            return false;
        }
    }

  private:
    ParsedRecord record_;
    std::string failure_;
};

void AppendIfAny(std::u16string& cell, std::u16string_view before, const std::u16string& value,
                 std::u16string_view after = {}) {
    if (!value.empty()) {
        cell.append(before).append(value).append(after);
    }
}

// The first non-empty value of the selectors, in order.
std::u16string FirstOf(CellReader& v, std::initializer_list<std::u16string_view> selectors) {
    for (const std::u16string_view selector : selectors) {
        std::u16string value = v(selector);
        if (!value.empty()) {
            return value;
        }
    }
    return {};
}

}  // namespace

ResultRow BuildResultRow(std::u16string_view record, std::string* failure, RecordEncoding counts) {
    return BuildResultRow(std::u16string(record), failure, counts);
}

ResultRow BuildResultRow(std::u16string&& record, std::string* failure, RecordEncoding counts) {
    CellReader v(record, counts);
    ResultRow row;

    std::u16string& title = row[kTitleColumn];
    std::u16string& author = row[kAuthorColumn];
    if (v.Marc21()) {
        // MARC 21 reads its own fields: title and remainder of title, the ISBN and its terms of
        // availability, the main entry or else the statement of responsibility, the date of publication.
        title = v(u"245a");
        AppendIfAny(title, u" ", v(u"245b"));
        row[kStandardNumberColumn] = v(u"020a");
        author = FirstOf(v, {u"100a", u"110a", u"245c"});
        row[kDateColumn] = FirstOf(v, {u"264c", u"260c"});
        row[kPriceColumn] = v(u"020c");
    } else {
        title = v(u"200a");
        AppendIfAny(title, u"/", v(u"200e"));
        AppendIfAny(title, u":", v(u"200i"));
        AppendIfAny(title, u"(", v(u"200h"), u")");
        if (title.empty()) {
            title = v(u"245a");
        }

        row[kStandardNumberColumn] = FirstOf(v, {u"010a", u"091a", u"011a", u"020a"});

        author = v(u"200f");
        AppendIfAny(author, u"/", v(u"200g"));
        if (author.empty()) {
            author = v(u"245c");
        }

        row[kDateColumn] = FirstOf(v, {u"210d", u"260c"});
        row[kPriceColumn] = FirstOf(v, {u"010d", u"020c"});
    }
    row[kRecordColumn] =
        std::move(record);  // the lookups are done: the reader's view of it is not used again

    if (failure && !v.Failure().empty()) {
        *failure = v.Failure();
    }
    return row;
}

std::vector<ResultRow> BuildResultRows(std::vector<std::u16string> records, RecordEncoding counts) {
    std::vector<ResultRow> rows;
    rows.reserve(records.size());
    for (std::u16string& record : records) {
        try {
            rows.push_back(BuildResultRow(std::move(record), nullptr, counts));
        } catch (const std::exception&) {
            // a record that cannot be read gives no row
        }
    }
    return rows;
}

bool AnyTitled(const std::vector<ResultRow>& rows) {
    return std::any_of(rows.begin(), rows.end(), [](const ResultRow& row) { return !row[kTitleColumn].empty(); });
}

}  // namespace Decode
