// The encoding of a text file that a cataloguer saved (an ISBN list): GBK or GB18030 from Windows
// programs, UTF-8 from editors (with or without a byte-order mark), UTF-16 from spreadsheets saving
// "Unicode text". Told from the file's own bytes, fed in pieces so that a large file is never held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Decode {

enum class TextEncoding {
    Gbk,      // code page 936, also plain ASCII
    Gb18030,  // GBK with the four-byte sequences of GB 18030
    Utf8,
    Utf16Le,
    Utf16Be,
    NotText,  // binary: control bytes throughout, and no UTF-16
};

// Looks at every piece of a file, then tells its encoding.
//
// A byte-order mark decides. Without one, bytes with NULs are UTF-16 when ICU's charset detector says so,
// and no text when control bytes make up more than one byte in twenty. Bytes that are well-formed in only
// one of UTF-8 and GBK/GB18030 are that one. Bytes well-formed in both (short Chinese notes in GBK often
// are: "图录" is cd bc c2 bc, also the UTF-8 of "ͼ¼") are read both ways, and the reading whose characters
// sit where text puts them wins, judged by ICU's character properties (Han and CJK punctuation, or letters
// among letters of their own script, against controls, unassigned and lone letters); where the two
// readings fit equally, ICU's charset detector decides.
class TextEncodingSniffer {
  public:
    TextEncodingSniffer();

    void Feed(std::string_view piece);
    TextEncoding Decide() const;
    // The length of the byte-order mark that starts the file (0 without one).
    std::size_t MarkLength() const;

  private:
    void FeedByteForms(std::string_view piece);
    void KeepSample(std::string_view piece);

    std::string head_;    // the first bytes, for the byte-order mark and the UTF-16 detection
    std::string sample_;  // lines that hold bytes beyond ASCII, up to a limit
    std::string line_;    // the line being gathered for the sample
    bool lineBeyondAscii_ = false;
    std::uint64_t bytes_ = 0;
    std::uint64_t nuls_ = 0;
    std::uint64_t controls_ = 0;  // control bytes other than tab, line ends, form feed and escape
    bool beyondAscii_ = false;
    // UTF-8 well-formedness, carried across pieces.
    bool utf8Valid_ = true;
    int utf8Pending_ = 0;            // continuation bytes still due
    unsigned char utf8Low_ = 0x80;   // bounds of the next continuation byte
    unsigned char utf8High_ = 0xBF;
    // GBK / GB18030 well-formedness, carried across pieces.
    bool gbValid_ = true;
    int gbState_ = 0;  // 0 between characters, 1 after a lead byte, 2 and 3 inside a four-byte sequence
    bool gbFourByte_ = false;
};

// The text of `bytes` (a piece that ends between characters: a whole line) in `encoding`; what cannot be
// decoded becomes U+FFFD. Not for NotText.
std::u16string DecodeText(std::string_view bytes, TextEncoding encoding);

}  // namespace Decode
