// The record-limit box: any text gives "10" or a 32-bit whole number in plain decimal, which it keeps.
#include "Decode.h"
#include "FuzzInput.h"
#include "search/RecordLimit.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string typed = Decode::BytesToText(Fuzz::Bytes(data, size));
    const std::u16string shown = Search::NormalizeRecordLimit(typed);
    Fuzz::Require(!shown.empty() && shown.size() <= 11, "the box shows no whole number");
    for (std::size_t i = 0; i < shown.size(); ++i)
        Fuzz::Require((shown[i] >= u'0' && shown[i] <= u'9') || (i == 0 && shown[i] == u'-'), "not decimal");
    Fuzz::Require(Search::NormalizeRecordLimit(shown) == shown, "the box changes its own number");
    return 0;
}
