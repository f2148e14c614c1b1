// The MARC export file: every record of the grid as its GBK bytes, one per line ending in CR LF, always
// appended to what the file already holds (the safe writing itself is files/SafeWrite's); and the pieces
// of any export of records.
#pragma once

#include "files/SafeWrite.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Decode {

// The pieces of `count` records, record `index` appended to a piece by `render(index, piece)`, with
// `head` before the first record and `tail` after the last. A `render` that throws ends the export.
Files::ExportPieces RecordPieces(std::size_t count, std::function<void(std::size_t, std::string&)> render,
                          std::string head = {}, std::string tail = {});

// One record as the export writes it: its GBK bytes ("?" for what GBK cannot hold), then CR LF.
void AppendExportLine(std::u16string_view record, std::string& out);

// The bytes the export appends: each record converted to GBK ("?" for what GBK cannot hold), then CR LF.
std::string ExportBytes(const std::vector<std::u16string_view>& records);

// Appends the records, each as ExportBytes writes it, to the file at `path` (Files::AppendExportPieces).
void AppendExport(const std::string& path, const std::vector<std::u16string_view>& records);

}  // namespace Decode
