// The encoding a record's numbers (record length, directory lengths and starts) count bytes in: GBK for
// what the record service sends, as the program has always read it; UTF-8 for a file or a source whose
// records count their own UTF-8 bytes. The reader counts in the record's own encoding.
#pragma once

namespace Decode {

enum class RecordEncoding { Gbk, Utf8 };

}  // namespace Decode
