// ISBN normalisation on any line.
#include "Decode.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string line = Decode::BytesToText(Fuzz::Bytes(data, size));
    const std::u16string key = Decode::NormalizeIsbn(line);
    Fuzz::Require(key.size() <= line.size() + 13, "NormalizeIsbn grew the line");
    return 0;
}
