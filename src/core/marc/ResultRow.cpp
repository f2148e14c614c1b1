#include "marc/ResultRow.h"

#include "marc/MarcField.h"
#include "marc/RecordError.h"
#include "text/TextCodecs.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

namespace Decode {

namespace {

bool HoldsCjk(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) {
        return (c >= 0x3040 && c <= 0x30FF) ||  // kana
               (c >= 0x3400 && c <= 0x9FFF) ||  // CJK ideographs
               (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul
               (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
               (c >= 0xD840 && c <= 0xD87F);    // lead surrogates of the supplementary ideographs
    });
}

// Looks values up in one record; a failed lookup gives the empty text and its reason is kept.
class CellReader {
  public:
    CellReader(std::u16string_view record, RecordEncoding counts) : record_(record, counts) { Try(); }
    explicit CellReader(const Iso2709::Record& record) : record_(record) { Try(); }

    // A record whose directory cannot be read fails every lookup the same way: said once here, not
    // thrown again for each cell.
    void Try() {
        try {
            (void)record_.DirectoryLength();
        } catch (const RecordError& e) {
            failure_ = e.what();
            unreadable_ = true;
        }
    }

    std::u16string operator()(std::u16string_view selector) {
        if (unreadable_)
            return {};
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

    // For MARC 21: the value of the selector from the 880 field linked to the selector's field when that
    // 880 holds Chinese, Japanese or Korean script (a book catalogued abroad keeps its own script there,
    // its romanised form in the linked field); else the selector's own value.
    std::u16string Vernacular(std::u16string_view selector) {
        if (unreadable_)
            return {};
        try {
            const std::size_t entries = record_.DirectoryLength() / kEntryLength;
            const std::u16string linked = std::u16string(selector.substr(0, 3)) + u"-";
            for (std::size_t index = 0; index < entries; ++index) {
                if (!record_.EntryHasTag(index, u"880"))
                    continue;
                const std::optional<std::u16string> link = record_.SubfieldAt(index, u'6');
                if (!link || !link->starts_with(linked))
                    continue;
                std::optional<std::u16string> value = record_.SubfieldAt(index, selector[3]);
                if (value && HoldsCjk(*value))
                    return std::move(*value);
                break;
            }
        } catch (const RecordError&) {
            // as a record without 880 fields: its own value (whose failure is kept there)
        }
        return (*this)(selector);
    }

    // Whether the record is MARC 21: a 245 title and no 200 (UNIMARC's title). One that cannot say (its
    // directory cannot be read) is read as CNMARC.
    bool Marc21() const {
        if (unreadable_)
            return false;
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
    bool unreadable_ = false;
};

// A MARC 21 cell without the ISBD punctuation that ends its subfield in the record (" /" before the
// statement of responsibility, " :" before the remainder, " ;", " =", the final ".", and the comma a
// name ends in before its dates): the row shows the data, as a CNMARC row does.
std::u16string WithoutIsbdEnd(std::u16string cell) {
    while (!cell.empty() && cell.back() == u' ')
        cell.pop_back();
    for (const std::u16string_view mark : {u" /", u" :", u" ;", u" ="}) {
        if (cell.ends_with(mark)) {
            cell.resize(cell.size() - mark.size());
            break;
        }
    }
    if (cell.ends_with(u'.') || cell.ends_with(u','))
        cell.pop_back();
    while (!cell.empty() && cell.back() == u' ')
        cell.pop_back();
    return cell;
}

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
    ResultRow row = BuildShownCells(record, failure, counts);
    row[kRecordColumn] = std::move(record);
    return row;
}

namespace {

ResultRow ShownCells(CellReader& v, std::string* failure) {
    ResultRow row;

    std::u16string& title = row[kTitleColumn];
    std::u16string& author = row[kAuthorColumn];
    if (v.Marc21()) {
        // MARC 21 reads its own fields: title and remainder of title, the ISBN and its terms of
        // availability, the main entry or else the statement of responsibility, the date of publication.
        title = v.Vernacular(u"245a");
        AppendIfAny(title, u" ", v.Vernacular(u"245b"));
        title = WithoutIsbdEnd(std::move(title));
        row[kStandardNumberColumn] = WithoutIsbdEnd(v(u"020a"));
        author = v.Vernacular(u"100a");
        if (author.empty())
            author = v.Vernacular(u"110a");
        if (author.empty())
            author = v.Vernacular(u"245c");
        author = WithoutIsbdEnd(std::move(author));
        std::u16string date = v.Vernacular(u"264c");
        row[kDateColumn] = WithoutIsbdEnd(date.empty() ? v.Vernacular(u"260c") : std::move(date));
        row[kPriceColumn] = WithoutIsbdEnd(v(u"020c"));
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
    // The non-sorting marks of UNIMARC records from European catalogues are no text to show.
    for (std::size_t column = 0; column < kRecordColumn; ++column)
        std::erase_if(row[column], IsNonSorting);

    if (failure && !v.Failure().empty()) {
        *failure = v.Failure();
    }
    return row;
}

}  // namespace

ResultRow BuildShownCells(const Iso2709::Record& record, std::string* failure) {
    CellReader v(record);
    return ShownCells(v, failure);
}

ResultRow BuildShownCells(std::u16string_view record, std::string* failure, RecordEncoding counts) {
    CellReader v(record, counts);
    return ShownCells(v, failure);
}

std::vector<ResultRow> BuildResultRows(const std::vector<Iso2709::Record>& records) {
    std::vector<ResultRow> rows;
    rows.reserve(records.size());
    for (const Iso2709::Record& record : records) {
        try {
            ResultRow row = BuildShownCells(record, nullptr);
            row[kRecordColumn] = record.Text();
            rows.push_back(std::move(row));
        } catch (const std::exception&) {
            // a record that cannot be read gives no row
        }
    }
    return rows;
}

}  // namespace Decode
