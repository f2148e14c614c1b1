// The record text view and both paste formats on any bytes read as a GBK record.
#include "Decode.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string record = Decode::RecordFileText(Fuzz::Bytes(data, size), Decode::FileEncoding::Gbk);
    try {
        const std::u16string display = Decode::MarcToDisplayText(record);
        (void)Decode::MarcToDanchenPaste(display);
    } catch (const Decode::RecordError&) {
    }
    try {
        (void)Decode::MarcToJinpanPaste(record);
    } catch (const Decode::RecordError&) {
    }
    return 0;
}
