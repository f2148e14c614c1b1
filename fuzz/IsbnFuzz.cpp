// ISBN normalisation and the forms of an ISBN on any line: every form found has a check digit that holds,
// each form gives the same forms back, and the list key is the ISBN-13 of a line that holds an ISBN.
#include "Decode.h"
#include "FuzzInput.h"
#include "isbn/IsbnForms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string line = Decode::BytesToText(Fuzz::Bytes(data, size));
    const std::u16string key = Decode::NormalizeIsbn(line);
    Fuzz::Require(key.size() <= line.size() + 13, "NormalizeIsbn grew the line");
    const std::optional<Isbn::Forms> forms = Isbn::FormsOf(line);
    const std::vector<std::u16string> search = Isbn::SearchForms(line);
    Fuzz::Require(!search.empty(), "no text to search for");
    if (!forms)
        return 0;
    Fuzz::Require(Isbn::CheckDigitHolds(forms->isbn13), "an ISBN-13 whose check digit is wrong");
    Fuzz::Require(forms->isbn10.empty() || Isbn::CheckDigitHolds(forms->isbn10), "an ISBN-10 whose check digit is wrong");
    Fuzz::Require(Decode::ListKey(line) == forms->isbn13, "the list key is not the ISBN-13");
    for (const std::u16string& form : search) {
        const std::optional<Isbn::Forms> again = Isbn::FormsOf(form);
        Fuzz::Require(again && again->isbn13 == forms->isbn13, "a form of the ISBN is not the same ISBN");
        Fuzz::Require(again->isbn13Hyphenated == forms->isbn13Hyphenated, "a form hyphenates otherwise");
    }
    return 0;
}
