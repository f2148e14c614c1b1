#include "marc/RecordFile.h"

#include "marc/RecordError.h"
#include "text/TextCodecs.h"

#include <algorithm>
#include <cstring>

namespace Decode {

std::vector<std::string_view> SplitRecordFile(std::string_view bytes) {
    std::vector<std::string_view> records;
    if (bytes.empty()) {
        return records;
    }
    const char* const end = bytes.data() + bytes.size();
    const auto next = [end](const char* from, char c) {
        const void* at = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return at ? static_cast<const char*>(at) : end;
    };
    const char* from = bytes.data();
    const char* terminator = next(from, '\x1D');
    const char* lineFeed = next(from, '\n');
    while (from < end) {
        if (terminator < from)
            terminator = next(from, '\x1D');
        if (lineFeed < from)
            lineFeed = next(from, '\n');
        const char* last = end;
        if (terminator < lineFeed) {
            last = terminator + 1;  // the terminator belongs to its record
        } else if (lineFeed < end) {
            last = (lineFeed > from && lineFeed[-1] == '\r') ? lineFeed - 1 : lineFeed;
        }
        // Padding holds no record: terminators standing alone (a stray one before the first record),
        // NULs, blanks or the old end-of-file mark after the last one.
        const bool padding = std::all_of(from, last, [](char c) {
            return c == '\x1D' || c == '\x1E' || c == '\0' || c == '\x1A' || c == ' ' || c == '\t' || c == '\r';
        });
        if (last > from && !padding) {
            records.emplace_back(from, static_cast<std::size_t>(last - from));
        }
        const char* stop = std::min(terminator, lineFeed);
        if (stop == end) {
            break;
        }
        from = stop + 1;
    }
    return records;
}

std::u16string RecordFileText(std::string_view recordBytes, FileEncoding encoding) {
    if (recordBytes.size() > kMaxRecordBytes)
        throw RecordError("the record is larger than 2 GB");
    return encoding == FileEncoding::Gbk ? GbkToText(recordBytes) : BytesToText(recordBytes);
}

}  // namespace Decode
