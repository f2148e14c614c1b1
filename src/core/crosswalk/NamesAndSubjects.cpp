// The names and the subjects of the correspondences: personal names split into entry element and the
// rest (UNIMARC 700-702, 600), corporate names and meetings (710-712, 601), topical, geographic and title
// subjects (605-607) with the subdivisions that trade letters, and UNIMARC's relator codes (Appendix C)
// that choose between the primary and the secondary responsibility.
#include "crosswalk/CrosswalkParts.h"

#include "iso2709/Limits.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace Crosswalk {

namespace {

using Subfields = std::vector<Subfield>;

// UNIMARC's relator codes (Appendix C) for MARC 21's relator terms and codes.
std::u16string RelatorOf(const SourceField& field) {
    struct Relator {
        std::u16string_view term;
        std::u16string_view code;
        std::u16string_view unimarc;
    };
    static constexpr std::array<Relator, 8> kRelators = {{{u"author", u"aut", u"070"},
                                                          {u"translator", u"trl", u"730"},
                                                          {u"editor", u"edt", u"340"},
                                                          {u"illustrator", u"ill", u"440"},
                                                          {u"compiler", u"com", u"220"},
                                                          {u"contributor", u"ctb", u"205"},
                                                          {u"writer of introduction", u"win", u"080"},
                                                          {u"writer of preface", u"wpr", u"080"}}};
    for (const SourceSubfield& subfield : field.subfields) {
        if (subfield.code != u'e' && subfield.code != u'4')
            continue;
        const std::u16string said = Bare(subfield.value);
        for (const Relator& relator : kRelators) {
            if (said == relator.term || said == relator.code)
                return std::u16string(relator.unimarc);
        }
    }
    return {};
}

// A personal name (UNIMARC 700-702, 600): the entry element in $a, the rest in $b, dates to $f,
// titles to $c, the fuller form to $g; ind2 1 for a surname, 0 for a forename.
Subfields PersonalName(const SourceField& field, char16_t& ind2) {
    Subfields out;
    ind2 = field.ind1 == u'0' ? u'0' : u'1';
    for (const SourceSubfield& subfield : field.subfields) {
        const std::u16string value = Bare(subfield.value);
        if (value.empty())
            continue;
        if (subfield.code == u'a') {
            const std::size_t comma = value.find(u',');
            if (comma != std::u16string::npos && ind2 == u'1') {
                out.push_back({u'a', Bare(value.substr(0, comma))});
                const std::u16string rest = Bare(value.substr(comma + 1));
                if (!rest.empty())
                    out.push_back({u'b', rest});
            } else {
                out.push_back({u'a', value});
            }
        } else if (subfield.code == u'd') {
            out.push_back({u'f', value});
        } else if (subfield.code == u'c') {
            out.push_back({u'c', value});
        } else if (subfield.code == u'q') {
            out.push_back({u'g', value});
        }
    }
    return out;
}

bool Secondary(const std::u16string& relator) {
    return relator == u"730" || relator == u"340" || relator == u"440" || relator == u"220" || relator == u"080";
}

// The role a Chinese statement of responsibility gives a name written in it: the role word after the
// name, or after the names listed with it ("孟晓苏，莫天全主编"), before the next statement. The words
// as the CNMARC samples carry them in $4, the longest first ("主编" before "编"); whether the role is a
// secondary responsibility.
struct ChineseRole {
    std::u16string_view word;
    bool secondary;
};

std::optional<ChineseRole> ChineseRoleOf(std::u16string_view statement, std::u16string_view name) {
    static constexpr ChineseRole kRoles[] = {
        {u"编著", false}, {u"主编", false}, {u"编译", true}, {u"选编", false}, {u"改编", true},
        {u"整理", true},  {u"著", false},   {u"撰", false},  {u"编", false},   {u"译", true},
        {u"绘", true},    {u"校", true},    {u"注", true}};
    if (name.empty())
        return std::nullopt;
    const std::size_t at = statement.find(name);
    if (at == std::u16string_view::npos)
        return std::nullopt;
    // The statement the name stands in, up to the next one.
    std::u16string_view rest = statement.substr(at + name.size());
    rest = rest.substr(0, std::min(rest.find_first_of(u";；/"), rest.size()));
    for (std::size_t i = 0; i < rest.size(); ++i) {
        for (const ChineseRole& role : kRoles) {
            if (rest.substr(i).starts_with(role.word))
                return role;
        }
    }
    return std::nullopt;
}

// The relator an English statement of responsibility gives a name (by its entry element, the surname):
// the statement it stands in says "edited by", "translated by", "illustrated by" or their abbreviations.
std::u16string EnglishRoleOf(std::u16string_view statement, std::u16string_view surname) {
    static constexpr std::pair<std::u16string_view, std::u16string_view> kPhrases[] = {
        {u"translated by", u"730"}, {u"translated and edited by", u"730"}, {u"tr. by", u"730"},
        {u"translator", u"730"},    {u"edited by", u"340"},                {u"ed. by", u"340"},
        {u"editor", u"340"},        {u"illustrated by", u"440"},           {u"illustrations by", u"440"},
        {u"illustrator", u"440"}};
    if (surname.size() < 2)
        return {};
    for (std::size_t from = 0; from <= statement.size();) {
        const std::size_t end = std::min(statement.find(u" ; ", from), statement.size());
        const std::u16string_view part = statement.substr(from, end - from);
        if (part.find(surname) != std::u16string_view::npos) {
            for (const auto& [phrase, code] : kPhrases) {
                if (part.find(phrase) != std::u16string_view::npos)
                    return std::u16string(code);
            }
            return {};
        }
        from = end + 3;
    }
    return {};
}

// A name field `to` with the relator's code in $4; an added entry (701, 711) of a secondary
// responsibility is the one after it (702, 712). A name whose field gives no relator takes the role
// the title's statement of responsibility gives it: a Chinese one's role word, as the CNMARC samples
// carry it in $4, an English one's relator code.
void AddName(const SourceField& field, std::u16string_view to, char16_t ind1, char16_t ind2, Subfields subfields,
             Output& out) {
    if (subfields.empty())
        return;
    std::u16string relator = RelatorOf(field);
    std::u16string tag(to);
    bool secondary = Secondary(relator);
    if (relator.empty() && subfields[0].code == u'a') {
        const std::u16string_view entry = subfields[0].value;
        // Han, with the middle dot between the parts of a foreign name written in Chinese.
        const bool han = std::all_of(entry.begin(), entry.end(), [](char16_t c) {
            return IsHan(c) || c == u'\u00B7' || c == u'\u30FB';
        });
        if (han) {
            if (const std::optional<ChineseRole> role = ChineseRoleOf(out.responsibility, entry)) {
                relator = role->word;
                secondary = role->secondary;
            }
        } else {
            relator = EnglishRoleOf(out.responsibility, entry);
            secondary = Secondary(relator);
        }
    }
    if ((tag == u"701" || tag == u"711") && secondary)
        tag.back() = static_cast<char16_t>(tag.back() + 1);
    if (!relator.empty())
        subfields.push_back({u'4', relator});
    out.Add(tag, ind1, ind2, subfields);
}

}  // namespace

namespace {

// Whether a name field the conversion made already (70X or 71X, the letter of `to`'s block) holds these
// subfields: a name-title entry of the main author's own work names no one new.
bool NameMade(const Output& out, std::u16string_view to, const Subfields& name) {
    std::u16string text;
    for (const Subfield& subfield : name) {
        text += Iso2709::kSubfieldDelimiter;
        text += subfield.code;
        text += subfield.value;
    }
    return std::any_of(out.fields.begin(), out.fields.end(), [&](const Decode::RecordField& made) {
        return made.tag.size() == 3 && made.tag.compare(0, 2, to.substr(0, 2)) == 0 &&
               made.text.find(text) != std::u16string::npos;
    });
}

// An added entry with a title ($t): the work to 500, the name to its field unless it is there already.
bool NameTitle(const SourceField& field, std::u16string_view to, const Subfields& name, Output& out) {
    if ((to != u"701" && to != u"711") || !First(field, u't'))
        return false;
    NameTitleWork(field, out);
    return NameMade(out, to, name);
}

}  // namespace

// 100 to 700, 700 to 701 (or 702 for a secondary responsibility: translator, editor, illustrator ...).
void Person(const SourceField& field, std::u16string_view to, Output& out) {
    char16_t ind2 = u'1';
    Subfields subfields = PersonalName(field, ind2);
    if (NameTitle(field, to, subfields, out))
        return;
    // A Chinese name's pinyin after it (before its role), as the CNMARC samples write it.
    if (!subfields.empty() && subfields[0].code == u'a')
        AddPinyin(field, u'a', subfields[0].value, subfields, out);
    AddName(field, to, u' ', ind2, std::move(subfields), out);
}

namespace {

// How a corporate name is entered, UNIMARC 71X and 601's second indicator: inverted (0), under a place
// or jurisdiction (1), in direct order (2), as MARC 21's first indicator says with the same codes.
char16_t CorporateEntry(const SourceField& field) {
    return field.ind1 == u'0' || field.ind1 == u'1' ? field.ind1 : u'2';
}

}  // namespace

// 110/111 to 710, 710/711 to 711 (712 for a secondary responsibility); a meeting is ind1 1.
void Corporate(const SourceField& field, std::u16string_view to, Output& out) {
    const bool meeting = field.tag.ends_with(u"11");
    Subfields subfields = Mapped(field, meeting ? u"aencd" : u"abcd", meeting ? u"abdef" : u"abcd");
    if (NameTitle(field, to, subfields, out))
        return;
    AddName(field, to, meeting ? u'1' : u'0', CorporateEntry(field), std::move(subfields), out);
}

// 800, 810 and 811 (a series entered under a name) to 410 with the name and the series' title embedded
// (UNIMARC 410 and its embedded fields technique: "$17001 $a...$12001 $a...$v..."): the name as its
// 70X would be, the title ($t) as 200's $a with its parts ($n to $h, $p to $i), the volume ($v) after.
void SeriesOfName(const SourceField& field, std::u16string_view to, Output& out) {
    SourceField name = field;
    SourceField title = field;
    const auto at = std::find_if(field.subfields.begin(), field.subfields.end(),
                                 [](const SourceSubfield& subfield) { return subfield.code == u't'; });
    if (at == field.subfields.end())
        return;
    const auto split = static_cast<std::ptrdiff_t>(at - field.subfields.begin());
    name.subfields.erase(name.subfields.begin() + split, name.subfields.end());
    title.subfields.erase(title.subfields.begin(), title.subfields.begin() + split);
    Subfields subfields;
    if (field.tag == u"800") {
        char16_t ind2 = u'1';
        const Subfields person = PersonalName(name, ind2);
        if (person.empty())
            return;
        subfields.push_back({u'1', std::u16string(u"700 ") + ind2});
        subfields.insert(subfields.end(), person.begin(), person.end());
    } else {
        const bool meeting = field.tag == u"811";
        const Subfields body = Mapped(name, meeting ? u"aencd" : u"abcd", meeting ? u"abdef" : u"abcd");
        if (body.empty())
            return;
        subfields.push_back({u'1', std::u16string(u"710") + (meeting ? u'1' : u'0') + CorporateEntry(field)});
        subfields.insert(subfields.end(), body.begin(), body.end());
    }
    const Subfields work = Mapped(title, u"tnpv", u"ahiv");
    if (work.empty() || work[0].code != u'a')
        return;
    subfields.push_back({u'1', u"2001 "});
    subfields.insert(subfields.end(), work.begin(), work.end());
    out.Add(std::u16string(to), u' ', u'0', subfields);
}

namespace {

// The thesaurus of a MARC 21 subject (second indicator, or $2) as UNIMARC's $2.
std::u16string Thesaurus(const SourceField& field) {
    switch (field.ind2) {
        case u'0': return u"lc";
        case u'1': return u"lcch";
        case u'2': return u"mesh";
        case u'3': return u"nal";
        case u'5': return u"cash";
        case u'6': return u"rvm";
        case u'7':
            if (const SourceSubfield* source = First(field, u'2'))
                return Bare(source->value);
            break;
        default: break;
    }
    return {};
}

// The subdivisions of a subject, which trade letters: MARC 21's $v (form) is UNIMARC's $j, $x (topical)
// stays $x, $y (chronological) is $z, $z (geographic) is $y.
void AddSubdivisions(const SourceField& field, Subfields& out) {
    for (const SourceSubfield& subfield : field.subfields) {
        const std::u16string value = Bare(subfield.value);
        if (value.empty())
            continue;
        const char16_t code = subfield.code == u'v'   ? u'j'
                              : subfield.code == u'x' ? u'x'
                              : subfield.code == u'y' ? u'z'
                              : subfield.code == u'z' ? u'y'
                                                      : 0;
        if (code)
            out.push_back({code, value});
    }
}

}  // namespace

void Subject(const SourceField& field, std::u16string_view to, Output& out) {
    Subfields subfields;
    char16_t ind1 = u' ';
    char16_t ind2 = u' ';
    if (to == u"600") {
        subfields = PersonalName(field, ind2);
    } else if (to == u"601") {
        ind1 = field.tag == u"611" ? u'1' : u'0';
        ind2 = CorporateEntry(field);
        subfields = Mapped(field, u"ab", u"ab");
    } else {
        subfields = Mapped(field, u"a", u"a");
    }
    if (subfields.empty())
        return;
    AddSubdivisions(field, subfields);
    const std::u16string thesaurus = Thesaurus(field);
    if (!thesaurus.empty())
        subfields.push_back({u'2', thesaurus});
    out.Add(std::u16string(to), ind1, ind2, subfields);
}

}  // namespace Crosswalk
