// The encoding a record's numbers (record length, directory lengths and starts) count bytes in: GBK for
// what the record service sends, as the program has always read it; UTF-8 for a file or a source whose
// records count their own UTF-8 bytes. A record's bytes are held in it (Record).
#pragma once

namespace Iso2709 {

enum class Encoding { Gbk, Utf8 };

}  // namespace Iso2709
