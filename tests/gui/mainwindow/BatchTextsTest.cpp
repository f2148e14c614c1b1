// What the batch tab says of its run: the progress texts of the worked example, the percentage's
// rounding, the counts, and the tool tip of each kind of not-found entry.
#include "mainwindow/BatchTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using Batch::NotFoundEntry;
using Batch::NotFoundReason;
using Heard = Search::AskedSource::Heard;

TEST(BatchTexts, TheWorkedExampleOfThreeEntriesShowsTheseProgressTexts) {
    const char16_t* bars[] = {u"已处理1条ISBN，进度：33.33%", u"已处理2条ISBN，进度：66.67%",
                              u"已处理3条ISBN，进度：100.00%"};
    const char16_t* lines[] = {u"批处理信息:进度[1/3]", u"批处理信息:进度[2/3]", u"批处理信息:进度[3/3]"};
    for (int position = 1; position <= 3; ++position) {
        EXPECT_EQ(MainWindow::ProgressLine(position, 3), lines[position - 1]);
        EXPECT_EQ(MainWindow::ProgressBarText(position, 3), bars[position - 1]);
    }
    EXPECT_EQ(MainWindow::ProgressLine(5, 5), u"批处理信息:进度[5/5]");
}

TEST(BatchTexts, PercentageIsTwoDecimalsWithHalvesAwayFromZero) {
    const std::tuple<int, int, std::u16string> cases[] = {
        {1, 3, u"33.33%"},    {2, 3, u"66.67%"},    {3, 3, u"100.00%"}, {0, 5, u"0.00%"},
        {1, 32, u"3.13%"},    {1, 8, u"12.50%"},    {1, 400, u"0.25%"}, {1, 80000, u"0.00%"},
        {1, 40000, u"0.00%"}, {1, 20000, u"0.01%"}, {7, 7, u"100.00%"},
    };
    for (const auto& [position, total, text] : cases)
        EXPECT_EQ(MainWindow::Percentage(position, total), text) << position << "/" << total;
    EXPECT_EQ(MainWindow::NotFoundCountText(0), u"NOTFOUND:0条");
    EXPECT_EQ(MainWindow::NotFoundCountText(12), u"NOTFOUND:12条");
}

TEST(BatchTexts, TheFinishMessageCountsEachKind) {
    EXPECT_EQ(MainWindow::TallyText({2, 2, 0, 0}), u"命中2条，未命中2条，本馆已有0条，未能检索0条。");
    EXPECT_EQ(MainWindow::TallyText({1, 0, 1, 4}), u"命中1条，未命中0条，本馆已有1条，未能检索4条。");
}

TEST(BatchTexts, ANotFoundEntrySaysWhyItIsThere) {
    const std::vector<std::pair<NotFoundEntry, std::u16string>> cases = {
        {{u"x", NotFoundReason::NotFound, {}, {}}, u""},
        {{u"x", NotFoundReason::NoAnswer, {}, {}}, std::u16string(MainWindow::kNoAnswerNote)},
        {{u"x", NotFoundReason::Untitled, {}, {}}, std::u16string(MainWindow::kUntitledNote)},
        {{u"x", NotFoundReason::Held, {}, {}}, u"本馆已有"},
        // Never searched: no miss.
        {{u"x", NotFoundReason::Refused, {}, {}}, std::u16string(MainWindow::kRefusedNote)},
        {{u"x", NotFoundReason::NotFound, {}, u"未能查看本馆是否已有：超时"}, u"未能查看本馆是否已有：超时"},
        {{u"x",
          NotFoundReason::NotFound,
          {{u"检索服务器", Heard::Nothing}, {u"甲", Heard::Nothing}, {u"乙", Heard::Nothing}},
          {}},
         u"检索服务器、甲、乙均未命中"},
        {{u"x",
          NotFoundReason::NoAnswer,
          {{u"检索服务器", Heard::NoAnswer}, {u"甲", Heard::Nothing}, {u"乙", Heard::Nothing}},
          {}},
         u"甲、乙均未命中；没有应答：检索服务器（不一定是未命中）"},
        {{u"x", NotFoundReason::Untitled, {{u"检索服务器", Heard::Nothing}, {u"无题", Heard::Untitled}}, {}},
         u"检索服务器均未命中；无题返回的记录都没有题名（已接着询问其后的检索目标）"},
        // The resting catalogue was left out, and for how long.
        {{u"x", NotFoundReason::NoAnswer, {{u"检索服务器", Heard::Nothing}, {u"静", Heard::Resting}}, {}},
         u"检索服务器均未命中；未询问：静（刚才超时未应答，5分钟内不再询问）"},
    };
    for (const auto& [entry, note] : cases)
        EXPECT_EQ(MainWindow::NoteOf(entry), note) << static_cast<int>(entry.reason);
}

}  // namespace
