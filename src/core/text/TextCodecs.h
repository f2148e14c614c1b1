// Text across the program's boundaries: query strings, service bodies (UTF-8), and the GBK
// (code page 936) form that record offsets, files and single-byte conversions use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Decode {

// Percent-encodes text as UTF-8 for a query string; unreserved characters stay as they are.
// A surrogate pair is encoded as the four-byte form of its character; a lone surrogate as the
// three-byte form of its unit. Never fails.
std::u16string UrlEncode(std::u16string_view text);

// Decodes a service body, walking it as UTF-8 without validating continuation bytes: a cut-off last
// sequence becomes a final "?", a stray byte 0x80 to 0xBF is read as a single byte of code page 936,
// and a value beyond U+10FFFF becomes U+FFFD. An empty body gives the empty text. Never fails.
std::u16string BytesToText(std::string_view bytes);

// UNIMARC's non-sorting marks (NSB and NSE, around an article a title's sorting passes over).
inline constexpr char16_t kNonSortingBegin = u'\u0098';
inline constexpr char16_t kNonSortingEnd = u'\u009C';
inline constexpr bool IsNonSorting(char16_t c) {
    return c == kNonSortingBegin || c == kNonSortingEnd;
}

// Text as GBK holds it best: each letter with combining marks after it composed as Unicode's NFC
// composes it (MARC-8 and MARC 21's UTF-8 records write "é" as "e" and U+0301; GBK holds only "é"), and
// the non-sorting marks left out (GBK has no such character); a character GBK lacks but has one of the
// same use for (the Japanese middle dot of foreign names, "・") becomes that one ("·"). Characters with no
// mark after them stay as they are (NFC would also trade CJK compatibility ideographs that GBK holds for
// others).
std::u16string ComposedForGbk(std::u16string_view text);

// Text to code page 936 bytes, each character as itself; a character that code page 936 cannot hold
// becomes "?". The numbers of a record counted in GBK count these bytes.
std::string TextToGbk(std::u16string_view text);
// The same bytes appended to `out`. Gives true when GbkToText reads the very same text back from them
// (every character held as itself), false when it may not.
bool AppendGbk(std::string& out, std::u16string_view text);

// Text leaving the program in GBK (a file, an export line): composed first (ComposedForGbk), then as
// AppendGbk writes it. Gives true when the bytes read back as the very text given.
bool AppendOutputGbk(std::string& out, std::u16string_view text);
std::string OutputGbk(std::u16string_view text);

// How many bytes AppendOutputGbk writes for `text` when they read back as the very text (every character
// held as itself, nothing to compose or leave out); none otherwise. Writes nothing.
std::optional<std::size_t> ExactGbkLength(std::u16string_view text);
// Appends the text of code page 936 bytes when it is text ExactGbkLength holds at exactly those bytes
// (GbkToText's text, every character reading back as its own bytes): one pass for both. False, with
// nothing appended, otherwise.
bool AppendExactGbkText(std::u16string& out, std::string_view bytes);
// The same text appended as UTF-8 (as AppendUtf8 writes it), in the same one pass.
bool AppendExactGbkAsUtf8(std::string& out, std::string_view bytes);
// How many bytes AppendUtf8 writes for `text`.
std::size_t Utf8Length(std::u16string_view text);

// A number in decimal digits, as messages and MARC text write it.
std::u16string DecimalText(long long value);

// Whether the bytes are whole code page 936 characters: ASCII, the euro sign's 0x80, and lead bytes
// 0x81-0xFE each with a trail byte 0x40-0xFE other than 0x7F. Every such character reads back as itself
// and is written as it is read (each of the 23,940 pairs checked), so such bytes are their text's GBK.
// Numbers that disagree with a record's bytes may cut a range through a character.
bool WholeCharacters(std::string_view bytes);

// Code page 936 bytes to text; a byte sequence that is not code page 936 becomes U+FFFD.
std::u16string GbkToText(std::string_view bytes);

// Where bytes stop being UTF-8 as the standard defines it (RFC 3629: no overlong form, no surrogate,
// nothing beyond U+10FFFF, no continuation byte out of place, no sequence cut off): the offset of the
// first byte that is not part of a well-formed character, or none when all are.
std::optional<std::size_t> FirstNonUtf8Byte(std::string_view bytes);

// Text to UTF-8 for output; a lone surrogate becomes U+FFFD.
std::string TextToUtf8(std::u16string_view text);
// The same bytes appended to `out`.
void AppendUtf8(std::string& out, std::u16string_view text);

// Text held compactly in memory and given back unit for unit: UTF-8, a lone surrogate as the three-byte
// form of its unit (so nothing is replaced). UnpackText reads only what PackText wrote.
std::string PackText(std::u16string_view text);
std::u16string UnpackText(std::string_view packed);
// The same text appended to `out`.
void AppendUnpacked(std::u16string& out, std::string_view packed);

}  // namespace Decode
