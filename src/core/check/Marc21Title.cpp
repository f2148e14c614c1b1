// MARC 21's title statement (245, https://www.loc.gov/marc/bibliographic/bd245.html): $a first (after $6
// when it links an 880), the ISBD punctuation that precedes $b, $c, $h, $n and $p, a period at the end, and
// the second indicator counting the non-filing characters of an initial article.
#include "check/CheckRules.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace Check {

namespace {

// Initial articles of the languages most met in Western titles, from the format's list of initial
// definite and indefinite articles (https://www.loc.gov/marc/bibliographic/bdapp-e.html); words that are
// also common English non-articles ("die", "des") are left out, as they would be taken for articles.
constexpr std::array<std::u16string_view, 31> kArticles = {
    u"a",   u"an",  u"das", u"dem", u"der",  u"ein", u"eine", u"einem", u"einen", u"einer", u"eines", u"el",
    u"en",  u"gl",  u"gli", u"il",  u"l",    u"la",  u"las",  u"le",    u"les",   u"lo",    u"los",   u"os",
    u"the", u"um",  u"uma", u"un",  u"una",  u"une", u"uno"};

// Titles that begin with an article's letters but not with an article.
constexpr std::array<std::u16string_view, 22> kNotArticles = {
    u"A & E",      u"A & ",       u"A-",         u"A+",         u"A is ",      u"A isn't ",
    u"A l'",       u"A la ",      u"A posteriori", u"A priori", u"A to ",      u"El Nino",
    u"El Salvador", u"L is ",     u"L-",         u"La Salle",   u"Las Vegas",  u"Lo cual",
    u"Lo mein",    u"Lo que",     u"Los Alamos", u"Los Angeles"};

// Folds the ASCII letters alone: É and é stay different, and a character outside A to Z comes back
// as it is.
char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The length is compared first because std::equal here reads as many characters from text as start
// has, and would run past the end of a shorter text.
bool StartsWithFolded(std::u16string_view text, std::u16string_view start) {
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(), [](char16_t a, char16_t b) { return Lower(a) == Lower(b); });
}

// Every UTF-16 unit from 0x80 up counts as part of a word. Chinese text therefore passes the $h
// test below, and accented letters do not break a word.
bool IsWordCharacter(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c >= 0x80;
}

// An ideographic space (U+3000) is not among these; the word test above takes it as a word
// character.
bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// The character must exist: callers test for an empty view before they pass front() or back().
bool OneOf(char16_t c, std::u16string_view set) {
    return set.find(c) != std::u16string_view::npos;
}

std::u16string Code(char16_t code) {
    return u"$" + std::u16string(1, code);
}

// Whether the text before a subfield ends with something other than a space, or with "-- " and `mark`.
bool EndsUnspacedWith(std::u16string_view before, std::u16string_view mark) {
    // With the mark "." the text "Title." passes, while "Title ." fails because a space is left
    // before the mark. "Title -- ." passes by the dash exception, and a lone "." fails since
    // nothing stands before it.
    if (!before.ends_with(mark))
        return false;
    before.remove_suffix(mark.size());
    return (!before.empty() && !IsSpace(before.back())) || before.ends_with(u"-- ");
}

// "J. R. Smith": initials with a space between them, "[i.e. ...]" left aside.
bool SpacedInitials(std::u16string_view text) {
    // The pattern spans five characters, so the bound i + 4 keeps the last index inside the text,
    // and a text shorter than five gives false. In "J. R. Smith" it matches at 0. "Dr. J. Smith"
    // does not match: the r follows another word character, so it is no initial.
    for (std::size_t i = 0; i + 4 < text.size(); ++i) {
        if ((i == 0 || !IsWordCharacter(text[i - 1])) && IsWordCharacter(text[i]) && text[i + 1] == u'.' &&
            text[i + 2] == u' ' && IsWordCharacter(text[i + 3]) && text[i + 4] == u'.') {
            // The first match decides. A closed "[i.e. ...]" anywhere in the text excuses the
            // whole of it, wherever the initials stand.
            const std::size_t correction = text.find(u"[i.e. ");
            return !(correction != std::u16string_view::npos && text.find(u']', correction) != std::u16string_view::npos);
        }
    }
    return false;
}

// The second indicator against the title's first word: an article's length (with the marks before and
// after it), else 0.
void CheckNonFiling(const CheckedField& field, FindingList& findings) {
    // Indicator gives a blank for a missing position, which then fails the digit test. The check
    // goes on after that finding, so the same field may also be told about its first word.
    const char16_t indicator = Indicator(field.text, 2);
    const std::u16string shown(1, indicator);
    if (!(indicator >= u'0' && indicator <= u'9'))
        findings.Add("245", field.line, u"第2指示符（不排序字符数）应为数字");
    // Without an $a the title is empty, no word is found, and the expected indicator is 0.
    std::u16string_view title = FirstSubfield(field.text, u'a');
    std::size_t marks = 0;
    // Opening marks are counted, then dropped, so that the article behind them is seen: "[The
    // book" leaves "The book" with marks at 1.
    while (!title.empty() && OneOf(title.front(), u"\"'[(*")) {
        ++marks;
        title.remove_prefix(1);
    }
    // An apostrophe and a hyphen end a word too, so "L'été" gives the word "l".
    constexpr std::u16string_view kBreaks = u" ()[]'\"-";
    std::size_t wordEnd = 0;
    while (wordEnd < title.size() && !OneOf(title[wordEnd], kBreaks))
        ++wordEnd;
    std::u16string word;
    std::u16string_view rest;
    bool separated = false;
    if (wordEnd > 0) {
        for (std::size_t i = 0; i < wordEnd; ++i)
            word += Lower(title[i]);
        separated = wordEnd < title.size();
        // The character that ended the word is stepped over. The min matters when the title is one
        // word: for "The", wordEnd + 1 would be 4, past the size of 3, and substr would throw.
        rest = title.substr(std::min(title.size(), wordEnd + 1));
    }
    // The 1 is for the character after the article, a space or an apostrophe. "The book" gives 3 +
    // 0 + 1 = 4, "L'été" gives 2, and "[The book" gives 5.
    std::size_t nonFiling = word.size() + marks + 1;
    // The exceptions are compared as prefixes with the opening marks already gone, so "Los Angeles
    // today" is not taken for a title with the article "los".
    const bool exception = std::any_of(kNotArticles.begin(), kNotArticles.end(),
                                       [&](std::u16string_view start) { return StartsWithFolded(title, start); });
    const bool article = !word.empty() && !exception &&
                         std::find(kArticles.begin(), kArticles.end(), std::u16string_view(word)) != kArticles.end();
    if (!article) {
        if (indicator != u'0')
            findings.Add("245", field.line, u"首词“" + word + u"”似乎不是冠词，请检查第2指示符（" + shown + u"）");
        return;
    }
    // Marks between the article and the next word are non-filing as well: in "The "book"" the
    // quotation mark raises 4 to 5.
    if (separated && !rest.empty() && OneOf(rest.front(), kBreaks)) {
        while (!rest.empty() && OneOf(rest.front(), u" \"'[]()*")) {
            ++nonFiling;
            rest.remove_prefix(1);
        }
    }
    // "en" is an article in the Scandinavian languages but a preposition in French and Spanish, so
    // both 3 and 0 are accepted. Elsewhere the count must stay below 10, as the indicator is one
    // digit and '0' + 10 would be a colon.
    const bool right = word == u"en" ? (indicator == u'3' || indicator == u'0')
                                     : nonFiling < 10 && indicator == static_cast<char16_t>(u'0' + nonFiling);
    if (!right)
        findings.Add("245", field.line, u"首词“" + word + u"”可能是冠词，请检查第2指示符（" + shown + u"）");
}

}  // namespace

// Takes the field apart once, then judges its ending, the order of its first subfields, the
// punctuation before each and last the non-filing count. Each finding is added independently, so
// one field may give several.
void CheckMarc21Title(const CheckedField& field, FindingList& findings) {
    constexpr std::string_view tag = "245";
    const std::size_t line = field.line;
    const std::vector<Subfield> subfields = SubfieldsOf(field.text);
    const auto has = [&](char16_t code) {
        return std::any_of(subfields.begin(), subfields.end(), [code](const Subfield& s) { return s.code == code; });
    };
    if (!has(u'a'))
        findings.Add(tag, line, u"必须有子字段$a（正题名）");
    // What follows uses back() and [0], which need at least one subfield.
    if (subfields.empty())
        return;
    // The ending is judged on the last subfield, whatever its code. An empty value counts as
    // lacking the period, and so does one that ends in the Chinese full stop "。", which is not in
    // the set.
    const std::u16string_view last = subfields.back().value;
    if (last.empty() || !OneOf(last.back(), u".?!"))
        findings.Add(tag, line, u"应以句点（.）结尾");
    else if (last.back() != u'.')
        findings.Add(tag, line, u"MARC 21允许以“?”或“!”结尾，但美国国会图书馆的规则要求句点");
    if (has(u'6')) {
        // A $6 with nothing after it leaves no second subfield to look at, so the size is tested
        // before [1] is read.
        if (subfields.size() < 2) {
            findings.Add(tag, line, u"子字段可能太少");
        } else {
            if (subfields[0].code != u'6')
                findings.Add(tag, line, u"第一个子字段应为$6，实为" + Code(subfields[0].code));
            if (subfields[1].code != u'a')
                findings.Add(tag, line, u"$6之后的第一个子字段应为$a，实为" + Code(subfields[1].code));
        }
    } else if (subfields[0].code != u'a') {
        findings.Add(tag, line, u"第一个子字段应为$a，实为" + Code(subfields[0].code));
    }
    // Starts at 1 because the mark is looked for at the end of the preceding subfield. It stops at
    // the first $c. "Title /" passes and "Title/" does not.
    for (std::size_t i = 1; i < subfields.size(); ++i) {
        if (subfields[i].code == u'c') {
            const std::u16string_view before = subfields[i - 1].value;
            if (!(before.size() >= 2 && before.ends_with(u"/") && IsSpace(before[before.size() - 2])))
                findings.Add(tag, line, u"$c前应有“ /”");
            if (SpacedInitials(subfields[i].value))
                findings.Add(tag, line, u"$c中的名字缩写之间不应有空格");
            break;
        }
    }
    for (std::size_t i = 1; i < subfields.size(); ++i) {
        const std::u16string_view before = subfields[i - 1].value;
        const std::u16string_view value = subfields[i].value;
        // ISBD marks stand at the end of the subfield before the one they introduce, so each case
        // examines before. Codes without a case ask for no punctuation here; $c has been dealt
        // with above.
        switch (subfields[i].code) {
            case u'b':
                // The size test keeps size() - 2 from wrapping around on a value of one character
                // or none. "Title :" passes.
                if (!(before.size() >= 2 && before[before.size() - 2] == u' ' && OneOf(before.back(), u":;=")))
                    findings.Add(tag, line, u"$b前应有“ :”、“ ;”或“ =”");
                break;
            case u'h': {
                if (!((!before.empty() && !IsSpace(before.back())) || before.ends_with(u"-- ")))
                    findings.Add(tag, line, u"$h前不应有空格");
                // "[" then a word, spaces, a word, "]".
                std::size_t at = 1;
                // Moves at forward while the test holds and stops at the end of the value. It
                // shares at with the bracket test, so the calls have to run in order.
                const auto skip = [&](auto test) {
                    while (at < value.size() && test(value[at]))
                        ++at;
                };
                // The comma operators run the three skips left to right, and the last operand
                // gives the result. For "[sound recording]" at goes from 1 to 6, 7 and 16, where
                // the "]" is. The Chinese form has no space, so the first skip reaches its
                // bracket. Text after the bracket is not looked at.
                const bool bracketed = value.starts_with(u"[") && (skip(IsWordCharacter), skip(IsSpace), skip(IsWordCharacter),
                                                                     at < value.size() && value[at] == u']');
                if (!bracketed)
                    findings.Add(tag, line, u"$h应以方括号括起（如“[电子资源]”）");
                break;
            }
            case u'n':
                if (!EndsUnspacedWith(before, u"."))
                    findings.Add(tag, line, u"$n前应有句点（.）");
                break;
            case u'p':
                // A part's name after its number takes a comma, "Part 1," then $p; after another
                // subfield it takes a period.
                if (subfields[i - 1].code == u'n') {
                    if (!EndsUnspacedWith(before, u","))
                        findings.Add(tag, line, u"$p紧接$n时前应有逗号（,）");
                } else if (!EndsUnspacedWith(before, u".")) {
                    findings.Add(tag, line, u"$p前应有句点（.）");
                }
                break;
            default:
                break;
        }
    }
    CheckNonFiling(field, findings);
}

}  // namespace Check
