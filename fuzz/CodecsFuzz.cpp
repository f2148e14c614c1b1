// The codecs: code page 936 both ways against ICU's own converter, URL encoding and body decoding.
#include "Decode.h"
#include "FuzzInput.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

#include <string>

namespace {

// ICU's converter as the program sets it up: exactly one "?" for each character code page 936 cannot
// hold (ICU's own substitution writes nothing for the default-ignorable ones), U+FFFD for bytes it does
// not define.
void QuestionMark(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t, UChar32,
                  UConverterCallbackReason reason, UErrorCode* err) {
    if (reason > UCNV_IRREGULAR)
        return;
    *err = U_ZERO_ERROR;
    ucnv_cbFromUWriteBytes(args, "?", 1, 0, err);
}

void Replacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                 UConverterCallbackReason reason, UErrorCode* err) {
    if (reason > UCNV_IRREGULAR)
        return;
    *err = U_ZERO_ERROR;
    const UChar unit = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &unit, 1, 0, err);
}

UConverter* Icu() {
    static UConverter* converter = [] {
        UErrorCode err = U_ZERO_ERROR;
        UConverter* c = ucnv_open("windows-936", &err);
        ucnv_setSubstChars(c, "?", 1, &err);
        ucnv_setToUCallBack(c, Replacement, nullptr, nullptr, nullptr, &err);
        ucnv_setFromUCallBack(c, QuestionMark, nullptr, nullptr, nullptr, &err);
        Fuzz::Require(U_SUCCESS(err), "ICU converter");
        return c;
    }();
    ucnv_reset(converter);
    return converter;
}

std::u16string IcuToText(std::string_view bytes) {
    std::u16string out(bytes.size() + 1, u'\0');
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(Icu(), out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                    static_cast<int32_t>(bytes.size()), &err);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string IcuToGbk(std::u16string_view text) {
    std::string out(text.size() * 2 + 1, '\0');
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(Icu(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                                      static_cast<int32_t>(text.size()), &err);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

int HexValue(char16_t c) {
    return c <= u'9' ? c - u'0' : c - u'A' + 10;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = Fuzz::Bytes(data, size);
    Fuzz::Require(Decode::GbkToText(bytes) == IcuToText(bytes), "GbkToText differs from ICU");

    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text[i / 2] = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    Fuzz::Require(Decode::TextToGbk(text) == IcuToGbk(text), "TextToGbk differs from ICU");
    // Appended, the same bytes; called exact, they read back as the very text.
    std::string appended = "keep";
    const bool exact = Decode::AppendGbk(appended, text);
    Fuzz::Require(appended == "keep" + IcuToGbk(text), "AppendGbk differs from ICU");
    if (exact)
        Fuzz::Require(Decode::GbkToText(appended.substr(4)) == text,
                      "AppendGbk called bytes exact that are not");
    // UTF-8 as ICU writes it, U+FFFD for a lone surrogate.
    std::string utf8(text.size() * 3 + 1, '\0');
    int32_t utf8Length = 0;
    UErrorCode err = U_ZERO_ERROR;
    u_strToUTF8WithSub(utf8.data(), static_cast<int32_t>(utf8.size()), &utf8Length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &err);
    utf8.resize(static_cast<std::size_t>(utf8Length));
    std::string appendedUtf8 = "keep";
    Decode::AppendUtf8(appendedUtf8, text);
    Fuzz::Require(U_SUCCESS(err) && appendedUtf8 == "keep" + utf8, "AppendUtf8 differs from ICU");

    // URL encoding: plain ASCII out, and its bytes are the text's UTF-8 form.
    const std::u16string encoded = Decode::UrlEncode(text);
    std::string decoded;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        Fuzz::Require(encoded[i] < 0x80, "UrlEncode wrote a character beyond ASCII");
        if (encoded[i] == u'%') {
            Fuzz::Require(i + 2 < encoded.size(), "UrlEncode cut a percent sequence");
            decoded += static_cast<char>(HexValue(encoded[i + 1]) * 16 + HexValue(encoded[i + 2]));
            i += 2;
        } else {
            decoded += static_cast<char>(encoded[i]);
        }
    }
    bool surrogates = false;
    for (const char16_t unit : text)
        surrogates = surrogates || (unit >= 0xD800 && unit <= 0xDFFF);
    if (!surrogates)
        Fuzz::Require(Decode::BytesToText(decoded) == text, "UrlEncode does not give the text's UTF-8 bytes");

    (void)Decode::BytesToText(bytes);
    return 0;
}
