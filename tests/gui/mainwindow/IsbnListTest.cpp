// The batch tab's ISBN lists as views of a run: the entries in order, why a not-found entry is there as
// its tool tip, and entries added or removed in the run showing once the view is told.
#include "mainwindow/BatchTexts.h"
#include "mainwindow/IsbnList.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using MainWindow::IsbnList;

Search::SearchOutcome Outcome(Search::OutcomeKind kind) {
    Search::SearchOutcome outcome;
    outcome.kind = kind;
    return outcome;
}

TEST(IsbnList, ShowsTheRunsListsWithWhyEachEntryWasNotFound) {
    Batch::BatchRun run;
    IsbnList pending(run, IsbnList::Which::Pending, nullptr);
    IsbnList notFound(run, IsbnList::Which::NotFound, nullptr);
    run.Load({u"9787536012349\tnote", u"12345", u"67890"});
    EXPECT_EQ(pending.rowCount(), 0);  // not until the view is told
    pending.Reset();
    ASSERT_EQ(pending.rowCount(), 3);
    EXPECT_EQ(pending.data(pending.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("9787536012349"));

    ASSERT_TRUE(run.Start());
    QSignalSpy inserted(&notFound, &QAbstractItemModel::rowsInserted);
    run.Step(Outcome(Search::OutcomeKind::NothingFound));
    run.Step(Outcome(Search::OutcomeKind::Failed));
    notFound.ShowAdded();
    EXPECT_EQ(inserted.count(), 1);
    ASSERT_EQ(notFound.Count(), 2);
    EXPECT_EQ(notFound.Entry(1), u"12345");
    EXPECT_FALSE(notFound.data(notFound.index(0, 0), Qt::ToolTipRole).isValid());
    EXPECT_EQ(notFound.data(notFound.index(1, 0), Qt::ToolTipRole).toString(),
              QString::fromUtf16(MainWindow::kNoAnswerNote.data(), static_cast<qsizetype>(MainWindow::kNoAnswerNote.size())));

    run.Stop();
    run.Clear();
    // Until it is told, the view asks for nothing the run no longer holds.
    EXPECT_FALSE(pending.data(pending.index(2, 0), Qt::DisplayRole).isValid());
    pending.Reset();
    notFound.ShowAdded();  // a list that shrank is shown anew
    EXPECT_EQ(pending.Count(), 0);
    EXPECT_EQ(notFound.Count(), 0);
}

}  // namespace
