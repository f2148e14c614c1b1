// The forms of an ISBN: from whatever text holds it, ISBN-13 and ISBN-10, plain and hyphenated by the
// agency's ranges; nothing for a wrong check digit, an ISMN or no number; and the hyphenation of
// thousands of ISBNs across every registration group as Perl's Business::ISBN places it.
#include "isbn/IsbnForms.h"
#include "isbn/IsbnRanges.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

struct Case {
    std::u16string text;
    const char* isbn13;  // null: no forms
    const char* hyphenated13;
    const char* isbn10;
    const char* hyphenated10;
};

TEST(IsbnForms, EveryTextHoldingAnIsbnGivesItsFormsAndOthersGiveNone) {
    const std::vector<Case> cases = {
        {u"9787115270757", "9787115270757", "978-7-115-27075-7", "7115270759", "7-115-27075-9"},
        {u"7115270759", "9787115270757", "978-7-115-27075-7", "7115270759", "7-115-27075-9"},
        {u"7-115-27075-9", "9787115270757", "978-7-115-27075-7", "7115270759", "7-115-27075-9"},
        {u"978-7-115-27075-7 (pbk.) : CNY99.00", "9787115270757", "978-7-115-27075-7", "7115270759", "7-115-27075-9"},
        {u"ISBN 978 7 115 27075 7", "9787115270757", "978-7-115-27075-7", "7115270759", "7-115-27075-9"},
        {u"７１１５２７０７５９", "9787115270757", "978-7-115-27075-7", "7115270759", "7-115-27075-9"},
        {u"0-8044-2957-x", "9780804429573", "978-0-8044-2957-3", "080442957X", "0-8044-2957-X"},
        {u"7-5360-1234-X", nullptr, nullptr, nullptr, nullptr},  // its check digit is 9
        {u"0-306-40615-2", "9780306406157", "978-0-306-40615-7", "0306406152", "0-306-40615-2"},
        {u"0262510871 (paperback)", "9780262510875", "978-0-262-51087-5", "0262510871", "0-262-51087-1"},
        {u"979-10-90636-07-1", "9791090636071", "979-10-90636-07-1", "", ""},
        // A wrong check digit, an ISMN, an ISSN, too few or too many digits, no number at all.
        {u"9787115270758", nullptr, nullptr, nullptr, nullptr},
        {u"7115270750", nullptr, nullptr, nullptr, nullptr},
        {u"9790260000438", nullptr, nullptr, nullptr, nullptr},
        {u"0317-8471", nullptr, nullptr, nullptr, nullptr},
        {u"711527075912", nullptr, nullptr, nullptr, nullptr},
        {u"数据结构", nullptr, nullptr, nullptr, nullptr},
        {u"", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<Isbn::Forms> forms = Isbn::FormsOf(c.text);
        if (!c.isbn13) {
            EXPECT_FALSE(forms) << Narrow(c.text);
            EXPECT_FALSE(Isbn::Key(c.text)) << Narrow(c.text);
            continue;
        }
        ASSERT_TRUE(forms) << Narrow(c.text);
        EXPECT_EQ(Narrow(forms->isbn13), c.isbn13) << Narrow(c.text);
        EXPECT_EQ(Narrow(forms->isbn13Hyphenated), c.hyphenated13) << Narrow(c.text);
        EXPECT_EQ(Narrow(forms->isbn10), c.isbn10) << Narrow(c.text);
        EXPECT_EQ(Narrow(forms->isbn10Hyphenated), c.hyphenated10) << Narrow(c.text);
    }
}

TEST(IsbnForms, TheFormsToSearchAreDistinctAndATextWithoutAnIsbnIsSearchedAsItIs) {
    EXPECT_EQ(Isbn::SearchForms(u"7115270759"),
              (std::vector<std::u16string>{u"9787115270757", u"978-7-115-27075-7", u"7115270759", u"7-115-27075-9"}));
    EXPECT_EQ(Isbn::SearchForms(u"979-10-90636-07-1"), (std::vector<std::u16string>{u"9791090636071", u"979-10-90636-07-1"}));
    EXPECT_EQ(Isbn::SearchForms(u"  9787115270758 "), std::vector<std::u16string>{u"9787115270758"});
    EXPECT_EQ(Isbn::SearchForms(std::u16string(20000, u'9')), std::vector<std::u16string>{std::u16string(20000, u'9')});
    EXPECT_EQ(Isbn::Key(u"7-115-27075-9"), Isbn::Key(u"9787115270757"));
}

// Business::ISBN (Debian's libbusiness-isbn-perl, on the same range data) hyphenates a sample of ISBNs
// from every range of every registration group as the routine does, and agrees on which are valid.
TEST(IsbnForms, HyphensGoWhereBusinessIsbnPutsThem) {
    std::mt19937 random(20261230);
    std::vector<std::string> numbers;
    for (std::size_t g = 0; g < Isbn::kRegistrationGroupCount; ++g) {
        const Isbn::RegistrationGroup& group = Isbn::kRegistrationGroups[g];
        for (std::size_t r = group.first; r < group.first + group.count; ++r) {
            const Isbn::RegistrantRange& range = Isbn::kRegistrantRanges[r];
            std::string twelve = std::string(group.prefix) + group.group;
            // A registrant element in the range (its low end, or its high end, in turn), then random digits.
            twelve += (r % 2 == 0) ? range.low : range.high;
            while (twelve.size() < 12)
                twelve += static_cast<char>('0' + random() % 10);
            if (twelve.size() > 12)
                continue;  // the publication element would have no digit
            int sum = 0;
            for (std::size_t i = 0; i < 12; ++i)
                sum += (twelve[i] - '0') * (i % 2 == 0 ? 1 : 3);
            numbers.push_back(twelve + static_cast<char>('0' + (10 - sum % 10) % 10));
        }
    }
    ASSERT_GT(numbers.size(), 1000u);
    const std::string list = ::testing::TempDir() + "isbn-list-" + std::to_string(::getpid());
    {
        std::ofstream out(list);
        for (const std::string& number : numbers)
            out << number << '\n';
    }
    const std::string command =
        "perl -MBusiness::ISBN -ne 'chomp; my $i = Business::ISBN->new($_); "
        "if ($i && $i->is_valid) { my $t = $i->as_isbn10; print $i->as_string, \" \", ($t ? $t->as_string : \"-\"), \"\\n\" } "
        "else { print \"invalid\\n\" }' " + list;
    std::FILE* perl = ::popen(command.c_str(), "r");
    ASSERT_NE(perl, nullptr);
    std::size_t compared = 0;
    char line[128];
    for (const std::string& number : numbers) {
        ASSERT_NE(std::fgets(line, sizeof line, perl), nullptr);
        std::string said(line);
        said.erase(said.find_last_not_of('\n') + 1);
        const std::optional<Isbn::Forms> forms = Isbn::FormsOf(std::u16string(number.begin(), number.end()));
        if (said == "invalid") {
            EXPECT_FALSE(forms) << number;
            continue;
        }
        ASSERT_TRUE(forms) << number << " (Business::ISBN: " << said << ")";
        const std::string ours =
            Narrow(forms->isbn13Hyphenated) + " " + (forms->isbn10.empty() ? "-" : Narrow(forms->isbn10Hyphenated));
        EXPECT_EQ(ours, said) << number;
        ++compared;
    }
    ::pclose(perl);
    std::remove(list.c_str());
    EXPECT_GT(compared, 1000u);
}

}  // namespace
