// Files of ISO 2709 records one after another. A record ends at its record terminator (kept with it)
// or at a line end, CR LF or LF (not kept), because the program's own export writes one record per
// line without terminators. Empty pieces and padding (pieces of nothing but terminators, NULs, blanks and
// the end-of-file mark 0x1A, such as 1D 1D 1D 00 after the last record) are skipped.
#pragma once

#include "marc/RecordEncoding.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Decode {

// A file's records count their numbers in the file's own encoding.
using FileEncoding = RecordEncoding;

std::vector<std::string_view> SplitRecordFile(std::string_view bytes);

// The longest record the text conversions take: their lengths are 32-bit numbers.
inline constexpr std::size_t kMaxRecordBytes = 0x7FFFFFFF;

// A record's bytes as a record string: GBK through code page 936, UTF-8 as a service body is read.
// Throws RecordError for a record longer than kMaxRecordBytes.
std::u16string RecordFileText(std::string_view recordBytes, FileEncoding encoding);

}  // namespace Decode
