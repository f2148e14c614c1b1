// Damages one table of an SQLite file the way a bad disk does: its first page overwritten, the schema
// left readable, so the file opens and fails only when that table is read.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace TestRecords {

// True when the table was found and its page overwritten. The file must be closed, its WAL folded in.
inline bool DamageTable(const std::string& path, const std::string& table) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return false;
    sqlite3_stmt* statement = nullptr;
    std::int64_t page = 0;
    std::int64_t pageSize = 0;
    if (sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1;", -1, &statement, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW)
            page = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    if (sqlite3_prepare_v2(db, "PRAGMA page_size;", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        pageSize = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    const std::string wal = path + "-wal";
    if (page <= 0 || pageSize <= 0 || (std::filesystem::exists(wal) && std::filesystem::file_size(wal) > 0))
        return false;
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp((page - 1) * pageSize);
    file << std::string(static_cast<std::size_t>(pageSize), 'x');
    return static_cast<bool>(file);
}

}  // namespace TestRecords
