#include "journal/RunJournal.h"

#include "marc/ResultRow.h"
#include "text/TextCodecs.h"

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <ctime>
#include <filesystem>
#include <string_view>

namespace Journal {

namespace {

constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS pending(seq INTEGER PRIMARY KEY, entry TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS notfound(seq INTEGER PRIMARY KEY, entry TEXT NOT NULL, reason INTEGER NOT NULL,"
    " asked TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS rows(seq INTEGER PRIMARY KEY AUTOINCREMENT, record TEXT NOT NULL,"
    " counts INTEGER NOT NULL, source TEXT NOT NULL, batch INTEGER NOT NULL);";

// A prepared statement, finalised at the end of its scope.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
            throw JournalError(std::string("the journal cannot be read: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    Statement& Bind(int index, std::u16string_view text) {
        const std::string utf8 = Decode::TextToUtf8(text);
        sqlite3_bind_text(statement_, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // One step: true while a row is there.
    bool Step() {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW)
            return true;
        if (result != SQLITE_DONE)
            throw JournalError(std::string("the journal cannot be written: ") + sqlite3_errmsg(db_));
        return false;
    }
    void Run() {
        Step();
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    std::int64_t Integer(int column) const { return sqlite3_column_int64(statement_, column); }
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

// The sources asked, as "name U+001F 1|0" joined by U+001E.
std::u16string AskedText(const std::vector<Search::AskedSource>& asked) {
    std::u16string text;
    for (const Search::AskedSource& source : asked) {
        if (!text.empty())
            text += u'\x1E';
        text += source.name + u'\x1F' + (source.answered ? u'1' : u'0');
    }
    return text;
}

std::vector<Search::AskedSource> AskedOf(std::u16string_view text) {
    std::vector<Search::AskedSource> asked;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(u'\x1E'), text.size());
        const std::u16string_view one = text.substr(0, end);
        const std::size_t mark = one.rfind(u'\x1F');
        if (mark != std::u16string_view::npos)
            asked.push_back({std::u16string(one.substr(0, mark)), one.substr(mark + 1) == u"1"});
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return asked;
}

}  // namespace

RunJournal::RunJournal(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string why = db_ ? sqlite3_errmsg(db_) : "no memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw JournalError("the journal cannot be opened: " + why);
    }
    try {
        sqlite3_busy_timeout(db_, 2000);
        // WAL: each commit is a few frames appended and synced; a cut-off end is passed over on reading.
        Execute("PRAGMA journal_mode=WAL;");
        Execute("PRAGMA synchronous=FULL;");
        Execute(kSchema);
        const std::int64_t version = Meta("version", 0);
        if (version == 0)
            SetMeta("version", kVersion);
        else if (version != kVersion)
            throw JournalError("the journal is of another version (" + std::to_string(version) + ")");
        Statement count(db_, "SELECT COUNT(*) FROM notfound;");
        count.Step();
        notFoundWritten_ = static_cast<std::size_t>(count.Integer(0));
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

RunJournal::~RunJournal() {
    sqlite3_close(db_);
}

void RunJournal::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw JournalError("the journal cannot be written: " + why);
    }
}

void RunJournal::Begin() {
    Execute("BEGIN IMMEDIATE;");
}

void RunJournal::Commit() {
    SetMeta("changed_at", static_cast<std::int64_t>(std::time(nullptr)));
    Execute("COMMIT;");
}

void RunJournal::SetMeta(const char* key, std::int64_t value) {
    Statement set(db_, "INSERT INTO meta(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2;");
    set.Bind(1, Decode::BytesToText(key)).Bind(2, value).Run();
}

std::int64_t RunJournal::Meta(const char* key, std::int64_t otherwise) const {
    Statement get(db_, "SELECT value FROM meta WHERE key = ?1;");
    get.Bind(1, Decode::BytesToText(key));
    return get.Step() ? get.Integer(0) : otherwise;
}

void RunJournal::WriteNotFoundFrom(const Batch::BatchRun& run, std::size_t from) {
    Statement insert(db_, "INSERT INTO notfound(entry, reason, asked) VALUES(?1, ?2, ?3);");
    for (std::size_t i = from; i < run.NotFound().size(); ++i) {
        const Batch::NotFoundEntry& entry = run.NotFound()[i];
        insert.Bind(1, entry.entry).Bind(2, static_cast<std::int64_t>(entry.reason)).Bind(3, AskedText(entry.asked)).Run();
    }
    notFoundWritten_ = run.NotFound().size();
}

void RunJournal::Write(const std::function<void()>& change) noexcept {
    if (broken_)
        return;
    try {
        Begin();
        try {
            change();
            Commit();
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
            throw;
        }
    } catch (...) {
        // A full disk, a removed folder, no memory: the run goes on without its journal.
        broken_ = true;
    }
}

void RunJournal::RunChanged(const Batch::BatchRun& run, Batch::RunEvent event, const Batch::StepResult* step) {
    Write([&] {
        switch (event) {
            case Batch::RunEvent::Loaded: {
                Execute("DELETE FROM pending;");
                Statement insert(db_, "INSERT INTO pending(entry) VALUES(?1);");
                for (const std::u16string& entry : run.Pending())
                    insert.Bind(1, entry).Run();
                break;
            }
            case Batch::RunEvent::Cleared:
                Execute("DELETE FROM pending; DELETE FROM notfound;");
                notFoundWritten_ = 0;
                break;
            case Batch::RunEvent::Stepped:
                if (run.NotFound().size() > notFoundWritten_)
                    WriteNotFoundFrom(run, notFoundWritten_);
                // The hit's rows, as the grid shows them: those with a title, in answer order.
                if (step && step->kind == Batch::StepResult::Kind::Hit) {
                    Statement insert(db_, "INSERT INTO rows(record, counts, source, batch) VALUES(?1, ?2, ?3, 1);");
                    for (const Decode::ResultRow& row : step->rows) {
                        if (!row[Decode::kTitleColumn].empty()) {
                            insert.Bind(1, row[Decode::kRecordColumn])
                                .Bind(2, static_cast<std::int64_t>(step->counts))
                                .Bind(3, step->source)
                                .Run();
                        }
                    }
                    SetMeta("exported", 0);
                }
                break;
            case Batch::RunEvent::Started:
            case Batch::RunEvent::Paused:
            case Batch::RunEvent::Resumed:
            case Batch::RunEvent::Stopped:
            case Batch::RunEvent::Finished:
                break;
        }
        SetMeta("position", run.Position());
        SetMeta("total", run.Total());
        SetMeta("setup", run.SetUp() ? 1 : 0);
    });
}

void RunJournal::AddRows(const std::vector<JournalRow>& rows) {
    Write([&] {
        Statement insert(db_, "INSERT INTO rows(record, counts, source, batch) VALUES(?1, ?2, ?3, ?4);");
        for (const JournalRow& row : rows) {
            insert.Bind(1, row.record)
                .Bind(2, static_cast<std::int64_t>(row.counts))
                .Bind(3, row.source)
                .Bind(4, row.batch ? 1 : 0)
                .Run();
        }
        SetMeta("exported", 0);
    });
}

void RunJournal::RemoveRow(std::size_t index) {
    Write([&] {
        Statement remove(db_, "DELETE FROM rows WHERE seq = (SELECT seq FROM rows ORDER BY seq LIMIT 1 OFFSET ?1);");
        remove.Bind(1, static_cast<std::int64_t>(index)).Run();
    });
}

void RunJournal::ClearRows() {
    Write([&] { Execute("DELETE FROM rows;"); });
}

void RunJournal::MarkExported() {
    Write([&] { SetMeta("exported", 1); });
}

void RunJournal::Discard() {
    Write([&] {
        Execute("DELETE FROM pending; DELETE FROM notfound; DELETE FROM rows;");
        SetMeta("position", 0);
        SetMeta("total", 0);
        SetMeta("setup", 0);
        SetMeta("exported", 1);
        notFoundWritten_ = 0;
    });
}

std::optional<Restored> RunJournal::Unfinished() const {
    Restored restored;
    restored.runSetUp = Meta("setup", 0) != 0;
    restored.exported = Meta("exported", 1) != 0;
    restored.position = static_cast<std::int32_t>(Meta("position", 0));
    restored.total = static_cast<std::int32_t>(Meta("total", 0));
    restored.changedAt = Meta("changed_at", 0);
    Statement rows(db_, "SELECT record, counts, source, batch FROM rows ORDER BY seq;");
    while (rows.Step()) {
        restored.rows.push_back({rows.Text(0),
                                 rows.Integer(1) == static_cast<std::int64_t>(Decode::RecordEncoding::Utf8)
                                     ? Decode::RecordEncoding::Utf8
                                     : Decode::RecordEncoding::Gbk,
                                 rows.Text(2), rows.Integer(3) != 0});
    }
    if (!restored.runSetUp && (restored.rows.empty() || restored.exported))
        return std::nullopt;
    Statement pending(db_, "SELECT entry FROM pending ORDER BY seq;");
    while (pending.Step())
        restored.pending.push_back(pending.Text(0));
    Statement notFound(db_, "SELECT entry, reason, asked FROM notfound ORDER BY seq;");
    while (notFound.Step()) {
        const std::int64_t reason = notFound.Integer(1);
        restored.notFound.push_back({notFound.Text(0),
                                     reason >= 0 && reason <= static_cast<std::int64_t>(Batch::NotFoundReason::Refused)
                                         ? static_cast<Batch::NotFoundReason>(reason)
                                         : Batch::NotFoundReason::NotFound,
                                     AskedOf(notFound.Text(2))});
    }
    return restored;
}

std::string JournalPath(const std::string& dataFolder) {
    return (std::filesystem::path(dataFolder) / "journal.sqlite").string();
}

std::string SetAside(const std::string& path) {
    const std::string aside = path + ".damaged-" + std::to_string(std::time(nullptr));
    std::error_code ignored;
    std::filesystem::rename(path, aside, ignored);
    for (const char* suffix : {"-wal", "-shm"})
        std::filesystem::rename(path + suffix, aside + suffix, ignored);
    return aside;
}

}  // namespace Journal
