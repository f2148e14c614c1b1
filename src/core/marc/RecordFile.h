// Files of ISO 2709 records one after another. A record ends at its record terminator (kept with it)
// or at a line end, CR LF or LF (not kept), because the program's own export writes one record per
// line without terminators. Empty pieces and padding (pieces of nothing but terminators, NULs, blanks and
// the end-of-file mark 0x1A, such as 1D 1D 1D 00 after the last record) are skipped.
#pragma once

#include "iso2709/Limits.h"
#include "iso2709/Record.h"

#include "marc/RecordEncoding.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Decode {

// The encoding of a file's records. GBK and UTF-8 records count their numbers in their own bytes;
// MARC-8 records (MARC 21 from the Library of Congress and most Western catalogues, leader/09 blank) are
// read through YAZ's converter into UTF-8 records counted anew; a record of a MARC-8 file whose leader/09
// is "a" is UTF-8 already.
enum class FileEncoding { Gbk, Utf8, Marc8 };

// The encoding the numbers of RecordFileText's records count in.
constexpr RecordEncoding CountsOf(FileEncoding encoding) {
    return encoding == FileEncoding::Gbk ? RecordEncoding::Gbk : RecordEncoding::Utf8;
}

std::vector<std::string_view> SplitRecordFile(std::string_view bytes);



// A record's bytes as a record string: GBK through code page 936, UTF-8 as a service body is read, MARC-8
// field by field through YAZ into a record whose numbers count its UTF-8 bytes and whose leader/09 says
// "a", each numeric character reference LoC's MARC-8 writes for a character beyond MARC-8 ("&#x8ECA;")
// read as that character. Throws RecordError for a record longer than ISO 2709 counts (Iso2709::kLongestRecord), and for a MARC-8 record whose
// directory cannot be read.
std::u16string RecordFileText(std::string_view recordBytes, FileEncoding encoding);

// The same record as a value: GBK and UTF-8 bytes held as they are when they are whole characters of
// their encoding (then their text is RecordFileText's), else the record RecordFileText reads; a MARC-8
// record converted. Throws as RecordFileText does.
Iso2709::Record RecordOfFile(std::string_view recordBytes, FileEncoding encoding);

}  // namespace Decode
