#include "Catalogue.h"

#include "Decode.h"

#include <algorithm>

namespace RecordService {

namespace {

// A UTF-8 record read with its own directory (counted in UTF-8 bytes) and written again with the
// directory counted in GBK bytes. A record whose layout cannot be read is kept as its text.
std::u16string RecountInGbk(std::string_view bytes) {
    try {
        return Decode::RecordCountedIn(Decode::BytesToText(bytes), Decode::RecordEncoding::Utf8,
                                       Decode::RecordEncoding::Gbk);
    } catch (const Decode::RecordError&) {
        return Decode::BytesToText(bytes);
    }
}

std::u16string Lower(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return out;
}

// The value of a selector, or nothing for a record the reader cannot read.
std::u16string Field(const std::u16string& record, std::u16string_view selector) {
    try {
        return Decode::GetMarcField(record, selector, Decode::RecordEncoding::Gbk);
    } catch (const Decode::RecordError&) {
        return {};
    }
}

bool AnyContains(const std::u16string& record, std::initializer_list<std::u16string_view> selectors,
                 std::u16string_view value) {
    const std::u16string wanted = Lower(value);
    return std::any_of(selectors.begin(), selectors.end(), [&](std::u16string_view selector) {
        const std::u16string field = Field(record, selector);
        return !field.empty() && Lower(field).find(wanted) != std::u16string::npos;
    });
}

}  // namespace

void Catalogue::AddFile(std::string_view bytes, bool utf8) {
    for (const std::string_view piece : Decode::SplitRecordFile(bytes)) {
        CatalogueRecord record;
        record.text = utf8 ? RecountInGbk(piece) : Decode::GbkToText(piece);
        record.acquisition = record.text.size() > 17 && record.text[17] == u'3';
        records_.push_back(std::move(record));
    }
}

template <typename Match>
std::vector<const CatalogueRecord*> Catalogue::Where(bool acquisition, Match match) const {
    std::vector<const CatalogueRecord*> found;
    for (const CatalogueRecord& record : records_) {
        if (record.acquisition == acquisition && match(record.text))
            found.push_back(&record);
    }
    return found;
}

std::vector<const CatalogueRecord*> Catalogue::ByIsbn(std::u16string_view value, bool acquisition) const {
    const std::u16string key = Decode::NormalizeIsbn(value);
    return Where(acquisition, [&key](const std::u16string& record) {
        for (const std::u16string_view selector : {u"010a", u"020a", u"011a", u"091a"}) {
            const std::u16string number = Field(record, selector);
            if (!number.empty() && Decode::NormalizeIsbn(number) == key)
                return true;
        }
        return false;
    });
}

std::vector<const CatalogueRecord*> Catalogue::ByTitle(std::u16string_view value, bool acquisition) const {
    return Where(acquisition, [value](const std::u16string& record) {
        return AnyContains(record, {u"200a", u"200e", u"200d", u"245a", u"245b"}, value);
    });
}

std::vector<const CatalogueRecord*> Catalogue::BySeries(std::u16string_view value, bool acquisition) const {
    return Where(acquisition, [value](const std::u16string& record) {
        return AnyContains(record, {u"225a", u"490a"}, value);
    });
}

}  // namespace RecordService
