// The journal of a batch run and of the result grid's rows, in an SQLite database (WAL mode) in the
// user's data folder, so that nothing paid for is lost when the program dies: every change of the run is
// committed before the run moves on, and the next start can put everything back. It holds entries,
// records and states, never a password.
#pragma once

#include "batch/BatchRun.h"
#include "marc/RecordEncoding.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace Journal {

// The journal cannot be opened, read or written.
class JournalError : public std::runtime_error {
  public:
    enum class Kind {
        Damaged,      // SQLite says the file is no database or is damaged, or it is of another version
        InUse,        // another Brevora is using it
        Unavailable,  // anything else (a full disk, a lock another program holds, a read-only file, no
                      // folder): the file itself may be whole and is kept
    };
    JournalError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind WhatKind() const { return kind_; }

  private:
    Kind kind_;
};

// One row of the result grid as the journal keeps it: the record and what the row was built with.
struct JournalRow {
    std::u16string record;
    Decode::RecordEncoding counts = Decode::RecordEncoding::Gbk;
    std::u16string source;  // the public catalogue it came from; empty for the record service
    bool batch = false;     // written by a batch run (its spare column empty)
};

// What a start after a run that did not end offers back.
struct Restored {
    std::vector<std::u16string> pending;
    std::vector<Batch::NotFoundEntry> notFound;
    std::int32_t position = 0;
    std::int32_t total = 0;
    bool runSetUp = false;  // a run was under way (it comes back paused)
    std::vector<JournalRow> rows;
    std::int64_t changedAt = 0;  // seconds since the epoch of the last change
    bool exported = false;       // every row was exported since it was written
};

class RunJournal final : public Batch::RunObserver {
  public:
    // Opens (or creates) the journal at `path` and holds it for this process alone (a lock beside it,
    // PATH.lock, released when the journal is closed or the process ends). Throws JournalError: InUse
    // when another process holds it, Damaged for a file that is no journal of this version, Unavailable
    // when it cannot be opened or written for another reason.
    explicit RunJournal(const std::string& path);
    ~RunJournal() override;
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    // A journal's schema version; another one is set aside, not read.
    static constexpr int kVersion = 1;

    // What the journal holds, or nothing when there is nothing to offer back (no rows and no run set up,
    // or everything exported and no run set up). Throws JournalError (Damaged for a damaged table) when
    // it cannot be read.
    std::optional<Restored> Unfinished() const;
    // Forgets everything: the cataloguer declined the restore, or a new start.
    void Discard();

    // The run's changes, committed before this returns. A change the disk refuses (full, gone, locked)
    // breaks the journal: nothing is thrown, Broken() says so, the observer set with WhenBroken is told
    // once, and the change is kept in memory. Every later change tries again, with what was kept first;
    // once one is written the journal is whole again.
    void RunChanged(const Batch::BatchRun& run, Batch::RunEvent event, const Batch::StepResult* step) override;

    // The grid's rows: appended in order, one removed (by data row index from 0), all cleared, all
    // exported. Each committed before it returns.
    void AddRows(const std::vector<JournalRow>& rows);
    void RemoveRow(std::size_t index);
    void ClearRows();
    void MarkExported();

    bool Broken() const { return broken_; }
    // Told (with the reason, in English) each time the journal breaks.
    void WhenBroken(std::function<void(const std::string&)> told) { whenBroken_ = std::move(told); }

  private:
    // Runs what is kept from earlier failures, then `change`, in one transaction, committed; or rolled
    // back, the journal broken, and `keep` (the part of the change that must not be lost) kept for the
    // next try.
    void Write(const std::function<void()>& change, std::function<void()> keep = nullptr) noexcept;
    void InsertRows(const std::vector<JournalRow>& rows);
    // The run's tables and state written anew from `run` (after a failure lost some of its changes).
    void WriteWholeRun(const Batch::BatchRun& run);
    void Execute(const char* sql);
    void Begin();
    void Commit();
    void SetMeta(const char* key, std::int64_t value);
    std::int64_t Meta(const char* key, std::int64_t otherwise) const;
    void WriteNotFoundFrom(const Batch::BatchRun& run, std::size_t from);

    sqlite3* db_ = nullptr;
    int lock_ = -1;  // the lock file's descriptor, held while the journal is open
    std::size_t notFoundWritten_ = 0;
    bool broken_ = false;
    bool runStale_ = false;  // a change of the run was lost: the next one writes the whole run
    std::vector<std::function<void()>> kept_;  // changes of the grid's rows not yet written
    std::function<void(const std::string&)> whenBroken_;
};

// Where the program keeps its journal: `dataFolder`/journal.sqlite.
std::string JournalPath(const std::string& dataFolder);

// Moves a journal that cannot be read aside (NAME.damaged-TIME), its WAL with it; gives the new name, or
// the empty name when the file could not be moved (it stays where it is).
std::string SetAside(const std::string& path);

}  // namespace Journal
