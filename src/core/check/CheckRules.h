// The rules the record check applies, by format, on a record's fields as read. Internal to core/marc.
#pragma once

#include "iso2709/Subfields.h"

#include "check/RecordCheck.h"
#include "marc/RecordEncoding.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Check {

struct CheckedField {
    std::u16string_view tag;
    std::u16string_view text;  // a control field's data, or a data field's indicators and subfields
    bool control = false;
    std::size_t line = 1;  // its line in the record's MARC text
};

using Iso2709::Subfield;
using Iso2709::SubfieldsOf;

// The value of the field's first subfield coded `code`; empty when there is none.
std::u16string_view FirstSubfield(std::u16string_view text, char16_t code);
// The indicator (1 or 2) of a data field; a blank when the field is too short to hold it.
char16_t Indicator(std::u16string_view text, int which);

// Numbers and text as findings say them.
std::u16string Number(std::size_t value);
std::u16string Ascii(std::string_view text);

class FindingList {
  public:
    explicit FindingList(std::vector<Finding>& out) : out_(out) {}
    void Add(std::string_view tag, std::size_t line, std::u16string message) {
        out_.push_back({std::string(tag), std::move(message), line});
    }
    // A tag that is not plain ASCII is told with "?" for each character that is not.
    void Add(std::u16string_view tag, std::size_t line, std::u16string message) {
        std::string ascii;
        for (const char16_t c : tag)
            ascii += c >= u' ' && c < 0x7F ? static_cast<char>(c) : '?';
        out_.push_back({std::move(ascii), std::move(message), line});
    }

  private:
    std::vector<Finding>& out_;
};

void CheckMarc21(const std::vector<CheckedField>& fields, FindingList& findings);
// The 245 title (or its 880 partner): its subfields, punctuation and non-filing indicator.
void CheckMarc21Title(const CheckedField& field, FindingList& findings);
// `counts` says what the character sets at 100 $a/26-29 must agree with.
void CheckCnmarc(const std::vector<CheckedField>& fields, Decode::RecordEncoding counts, FindingList& findings);

}  // namespace Check
