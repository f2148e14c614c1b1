// What the journal's files share: a prepared statement, and what an SQLite failure means. Internal to
// core/journal.
#pragma once

#include "journal/RunJournal.h"
#include "text/TextCodecs.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace Journal {

// What the last failure of `db` means: damage only when SQLite says the file is damaged or no database.
inline JournalError::Kind KindOf(sqlite3* db) {
    const int code = db ? sqlite3_errcode(db) & 0xFF : SQLITE_NOMEM;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB ? JournalError::Kind::Damaged
                                                           : JournalError::Kind::Unavailable;
}

// What an SQLite failure means, in the cataloguer's words.
inline std::u16string ReasonOf(sqlite3* db) {
    switch (db ? sqlite3_errcode(db) & 0xFF : SQLITE_NOMEM) {
        case SQLITE_FULL: return u"磁盘已满";
        case SQLITE_READONLY: return u"文件是只读的";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return u"文件被其他程序锁定";
        case SQLITE_CANTOPEN: return u"无法打开文件（文件夹不存在或没有权限）";
        case SQLITE_PERM:
        case SQLITE_AUTH: return u"没有权限";
        case SQLITE_IOERR: return u"读写磁盘出错";
        case SQLITE_NOMEM: return u"内存不足";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return u"文件已损坏，或不是运行日志";
        default: return u"无法读写日志文件";
    }
}

inline JournalError Failure(sqlite3* db, const std::string& what) {
    return JournalError(KindOf(db), what + ": " + (db ? sqlite3_errmsg(db) : "no memory"), ReasonOf(db));
}

// A prepared statement, finalised at the end of its scope.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
            throw Failure(db, "the journal cannot be read");
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    Statement& BindNull(int index) {
        sqlite3_bind_null(statement_, index);
        return *this;
    }
    Statement& Bind(int index, std::u16string_view text) {
        const std::string utf8 = Decode::TextToUtf8(text);
        return BindBytes(index, utf8);
    }
    // Text already in its stored form (a record packed).
    Statement& BindBytes(int index, std::string_view bytes) {
        sqlite3_bind_text(statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // One step: true while a row is there.
    bool Step() {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW)
            return true;
        if (result != SQLITE_DONE)
            throw Failure(db_, "the journal cannot be read or written");
        return false;
    }
    void Run() {
        Step();
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    std::int64_t Integer(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string_view Bytes(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                    : std::string_view();
    }
    std::u16string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return text ? Decode::BytesToText(std::string_view(text, static_cast<std::size_t>(
                                                                       sqlite3_column_bytes(statement_, column))))
                    : std::u16string();
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace Journal
