#include "isbn/IsbnForms.h"

#include "isbn/IsbnRanges.h"

#include <algorithm>
#include <cstring>

namespace Isbn {

namespace {

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// A digit or X as ASCII: full-width ones (as Chinese input methods type them) read as their ASCII
// counterparts, x as X; 0 for anything else.
char16_t Plain(char16_t c) {
    if (c >= u'\uFF10' && c <= u'\uFF19')
        return static_cast<char16_t>(c - u'\uFF10' + u'0');
    if (c == u'x' || c == u'\uFF38' || c == u'\uFF58')
        return u'X';
    return IsDigit(c) || c == u'X' ? c : 0;
}

// A hyphen as lists and records write it: ASCII, or the full-width and typographic ones.
bool IsHyphen(char16_t c) {
    return c == u'-' || c == u'\uFF0D' || c == u'\u2010' || c == u'\u2011' || c == u'\u2013';
}

char16_t CheckDigit13(std::u16string_view twelve) {
    int sum = 0;
    for (std::size_t i = 0; i < 12; ++i)
        sum += (twelve[i] - u'0') * (i % 2 == 0 ? 1 : 3);
    return static_cast<char16_t>(u'0' + (10 - sum % 10) % 10);
}

char16_t CheckDigit10(std::u16string_view nine) {
    int sum = 0;
    for (std::size_t i = 0; i < 9; ++i)
        sum += static_cast<int>(10 - i) * (nine[i] - u'0');
    const int check = (11 - sum % 11) % 11;
    return check == 10 ? u'X' : static_cast<char16_t>(u'0' + check);
}

// The registration group of `prefix` that `rest` begins with, or null (the table is sorted by prefix
// and group, as text).
const RegistrationGroup* GroupOf(std::u16string_view prefix, std::u16string_view rest) {
    const RegistrationGroup* end = kRegistrationGroups + kRegistrationGroupCount;
    const auto text = [](const char* c) { return std::string_view(c); };
    for (std::size_t length = 1; length <= 5 && length < rest.size(); ++length) {
        const std::string key = std::string(prefix.begin(), prefix.end()) + '/' +
                                std::string(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(length));
        const auto keyOf = [&](const RegistrationGroup& g) { return std::string(text(g.prefix)) + '/' + g.group; };
        const RegistrationGroup* found = std::lower_bound(
            kRegistrationGroups, end, key, [&](const RegistrationGroup& g, const std::string& k) { return keyOf(g) < k; });
        if (found != end && keyOf(*found) == key)
            return found;
    }
    return nullptr;
}

// Where the hyphens of a 13-digit ISBN go: the group's and the registrant's lengths; none where the
// ranges do not place it (a group or a range the agency has not given out).
struct Parts {
    std::size_t group = 0;
    std::size_t registrant = 0;
};

std::optional<Parts> PartsOf(std::u16string_view isbn13) {
    const std::u16string_view prefix = isbn13.substr(0, 3);
    const std::u16string_view rest = isbn13.substr(3, 9);  // without the check digit
    const RegistrationGroup* group = GroupOf(prefix, rest);
    if (!group)
        return std::nullopt;
    const std::size_t groupLength = std::strlen(group->group);
    const std::u16string_view after = rest.substr(groupLength);
    for (std::size_t i = group->first; i < group->first + group->count; ++i) {
        const RegistrantRange& range = kRegistrantRanges[i];
        const std::size_t length = std::strlen(range.low);
        if (length >= after.size())
            continue;  // the publication element must keep a digit
        const std::u16string_view element = after.substr(0, length);
        const auto compare = [&](const char* bound) {
            return std::lexicographical_compare(element.begin(), element.end(), bound, bound + length,
                                                [](char16_t a, char b) { return a < static_cast<char16_t>(b); });
        };
        const auto below = [&](const char* bound) {
            return std::lexicographical_compare(bound, bound + length, element.begin(), element.end(),
                                                [](char a, char16_t b) { return static_cast<char16_t>(a) < b; });
        };
        if (!compare(range.low) && !below(range.high))
            return Parts{groupLength, length};
    }
    return std::nullopt;
}

// `digits` with hyphens after the first `cuts` lengths in turn, and before the check digit.
std::u16string WithHyphens(std::u16string_view digits, std::initializer_list<std::size_t> cuts) {
    std::u16string out;
    std::size_t at = 0;
    for (const std::size_t cut : cuts) {
        out += digits.substr(at, cut);
        out += u'-';
        at += cut;
    }
    out += digits.substr(at, digits.size() - 1 - at);
    out += u'-';
    out += digits.back();
    return out;
}

// The number a text begins to hold (after anything before its first digit), hyphens and spaces between
// its digits passed over: up to 13 digits; and its first ten alone when they stand as an ISBN-10 (the
// tenth an X, or followed by the end, a space or anything but a digit or a hyphen).
struct Number {
    std::u16string digits;
    std::u16string ten;
};

Number NumberIn(std::u16string_view text) {
    Number number;
    std::size_t at = 0;
    while (at < text.size() && !(Plain(text[at]) != 0 && Plain(text[at]) != u'X'))
        ++at;
    for (; at < text.size() && number.digits.size() < 13; ++at) {
        const char16_t c = Plain(text[at]);
        if (c == 0 && !IsHyphen(text[at]) && text[at] != u' ')
            break;
        if (c == 0)
            continue;
        number.digits += c;
        if (number.digits.size() == 10) {
            const char16_t next = at + 1 < text.size() ? text[at + 1] : u' ';
            if (c == u'X' || !(Plain(next) != 0 || IsHyphen(next)))
                number.ten = number.digits;
        }
        if (c == u'X')
            break;  // only ever the last character
    }
    return number;
}

}  // namespace

bool CheckDigitHolds(std::u16string_view number) {
    if (number.size() == 13 && std::all_of(number.begin(), number.end(), IsDigit))
        return CheckDigit13(number) == number[12];
    if (number.size() == 10 && std::all_of(number.begin(), number.end() - 1, IsDigit))
        return CheckDigit10(number) == number[9];
    return false;
}

namespace {

// The ISBN-13 of the ISBN a text holds, hyphens not yet placed; none when it holds none.
std::optional<std::u16string> Isbn13Of(std::u16string_view text) {
    const Number number = NumberIn(text);
    const std::u16string& digits = number.digits;
    const bool ean = digits.size() == 13 && (digits.starts_with(u"978") || digits.starts_with(u"979"));
    std::u16string isbn13;
    if (ean && CheckDigitHolds(digits)) {
        isbn13 = digits;
    } else if (!ean && number.ten.size() == 10 && CheckDigitHolds(number.ten)) {
        isbn13 = u"978" + number.ten.substr(0, 9);
        isbn13 += CheckDigit13(isbn13);
    } else {
        return std::nullopt;  // no ISBN, or one whose check digit is wrong
    }
    // 979-0 is the ISMN's: a 979 number is an ISBN only in a group the agency has given out.
    if (isbn13.starts_with(u"979") && !GroupOf(u"979", std::u16string_view(isbn13).substr(3, 9)))
        return std::nullopt;
    return isbn13;
}

}  // namespace

std::optional<Forms> FormsOf(std::u16string_view text) {
    const std::optional<std::u16string> found = Isbn13Of(text);
    if (!found)
        return std::nullopt;
    const std::u16string& isbn13 = *found;
    const std::optional<Parts> parts = PartsOf(isbn13);
    Forms forms;
    forms.isbn13 = isbn13;
    forms.isbn13Hyphenated = parts ? WithHyphens(isbn13, {3, parts->group, parts->registrant}) : isbn13;
    if (isbn13.starts_with(u"978")) {
        forms.isbn10 = isbn13.substr(3, 9);
        forms.isbn10 += CheckDigit10(forms.isbn10);
        forms.isbn10Hyphenated = parts ? WithHyphens(forms.isbn10, {parts->group, parts->registrant}) : forms.isbn10;
    }
    return forms;
}

std::vector<std::u16string> SearchForms(std::u16string_view text) {
    const std::optional<Forms> forms = FormsOf(text);
    if (!forms) {
        const std::size_t first = text.find_first_not_of(u' ');
        if (first == std::u16string_view::npos)
            return {std::u16string()};
        return {std::u16string(text.substr(first, text.find_last_not_of(u' ') - first + 1))};
    }
    std::vector<std::u16string> all;
    for (const std::u16string* form : {&forms->isbn13, &forms->isbn13Hyphenated, &forms->isbn10, &forms->isbn10Hyphenated}) {
        if (!form->empty() && std::find(all.begin(), all.end(), *form) == all.end())
            all.push_back(*form);
    }
    return all;
}

std::optional<std::u16string> Key(std::u16string_view text) {
    return Isbn13Of(text);
}

}  // namespace Isbn
