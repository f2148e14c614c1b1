// The hit list: what a search's records become, every change told before and after it is made, the
// observers' lifetimes, an edit, and an export of the list through the table of export formats.
#include "hits/HitExport.h"
#include "hits/HitList.h"
#include "marc/MarcExport.h"
#include "marc/RecordComposer.h"
#include "support/TestRecords.h"
#include "text/TextCodecs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Hits::HitEvent;

std::u16string Titled(const std::u16string& title) {
    std::vector<TestRecords::Field> fields = {{u"001", u"x"}};
    if (!title.empty())
        fields.push_back({u"200", u"1 " + TestRecords::Sub(u'a', title)});
    else
        fields.push_back({u"210", u"  " + TestRecords::Sub(u'c', u"出版社")});
    return TestRecords::BuildRecord(fields);
}

// What an observer saw: each event with its index and the list's size when it was told.
struct Seen {
    HitEvent event;
    std::size_t index;
    std::size_t count;
    bool operator==(const Seen&) const = default;
};

class Recorder : public Hits::HitObserver {
  public:
    std::vector<Seen> seen;
    std::vector<Seen> before;  // what it was told before each change
    std::vector<std::u16string> removing;  // the title of each hit about to be removed
    void HitsChanging(const Hits::HitList& hits, HitEvent event, std::size_t index) override {
        before.push_back({event, index, hits.Count()});
        if (event == HitEvent::Removed)
            removing.push_back(hits.At(index).cells[Decode::kTitleColumn]);
    }
    void HitsChanged(const Hits::HitList& hits, HitEvent event, std::size_t index) override {
        seen.push_back({event, index, hits.Count()});
    }
};

TEST(Hits, AnAnswersTitledRecordsBecomeHitsInAnswerOrderWithWhereTheyCameFrom) {
    const std::vector<std::u16string> records = {Titled(u"甲"), Titled(u""), u"damaged", Titled(u"乙")};
    std::vector<Iso2709::Record> held;
    for (const std::u16string& record : records)
        held.push_back(Iso2709::Record::OfText(record, Decode::RecordEncoding::Gbk));
    const std::vector<Hits::Hit> hits = Hits::HitsOf(held, u"联合目录", Hits::Origin::BatchEntry, u"9787111079194");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].cells[Decode::kTitleColumn], u"甲");
    EXPECT_EQ(hits[1].cells[Decode::kTitleColumn], u"乙");
    EXPECT_EQ(hits[1].Record(), records[3]);
    EXPECT_EQ(hits[1].Row()[Decode::kRecordColumn], records[3]);
    EXPECT_EQ(hits[0].source, u"联合目录");
    EXPECT_EQ(hits[0].origin, Hits::Origin::BatchEntry);
    EXPECT_EQ(hits[0].from, u"9787111079194");
    EXPECT_FALSE(hits[0].edited);
    EXPECT_FALSE(hits[0].exported);
}

TEST(Hits, EveryChangeIsToldBeforeAndAfterItIsMade) {
    Hits::HitList hits;
    Recorder recorder;
    hits.Observe(&recorder);
    hits.Observe(&recorder);  // once only
    for (const char16_t* title : {u"甲", u"乙", u"丙"})
        hits.Add(Hits::MakeHit(Titled(title), Decode::RecordEncoding::Gbk, {}, Hits::Origin::SingleSearch, u"q"));
    hits.EndAnswer();
    hits.Replace(1, Titled(u"乙二"), Decode::RecordEncoding::Utf8);
    hits.Remove(0);
    hits.MarkExported();
    hits.Clear();
    EXPECT_EQ(recorder.seen, (std::vector<Seen>{{HitEvent::Added, 0, 1},
                                                {HitEvent::Added, 1, 2},
                                                {HitEvent::Added, 2, 3},
                                                {HitEvent::AnswerEnded, 0, 3},
                                                {HitEvent::Replaced, 1, 3},
                                                {HitEvent::Removed, 0, 2},
                                                {HitEvent::Exported, 0, 2},
                                                {HitEvent::Cleared, 0, 0}}));
    // Before: the list as it was, the hit to be removed still in it.
    EXPECT_EQ(recorder.before, (std::vector<Seen>{{HitEvent::Added, 0, 0},
                                                  {HitEvent::Added, 1, 1},
                                                  {HitEvent::Added, 2, 2},
                                                  {HitEvent::AnswerEnded, 0, 3},
                                                  {HitEvent::Replaced, 1, 3},
                                                  {HitEvent::Removed, 0, 3},
                                                  {HitEvent::Exported, 0, 2},
                                                  {HitEvent::Cleared, 0, 2}}));
    EXPECT_EQ(recorder.removing, std::vector<std::u16string>{u"甲"});
    EXPECT_THROW(hits.Remove(0), std::out_of_range);
    hits.Forget(&recorder);
    hits.Add(Hits::MakeHit(Titled(u"丁"), Decode::RecordEncoding::Gbk, {}, Hits::Origin::SingleSearch, u"q"));
    EXPECT_EQ(recorder.seen.size(), 8u);
}

// An observer that goes stops observing, and a list that goes first lets go of its observers: no list
// tells a dead observer and no observer reaches into a dead list.
TEST(Hits, AnObserverAndAListThatGoFirstLetGoOfEachOther) {
    Hits::HitList hits;
    auto first = std::make_unique<Recorder>();
    Recorder second;
    hits.Observe(first.get());
    hits.Observe(&second);
    first.reset();
    hits.Add(Hits::MakeHit(Titled(u"甲"), Decode::RecordEncoding::Gbk, {}, Hits::Origin::SingleSearch, u"q"));
    EXPECT_EQ(second.seen.size(), 1u);

    auto shortLived = std::make_unique<Hits::HitList>();
    Recorder outliving;
    shortLived->Observe(&outliving);
    hits.Observe(&outliving);
    shortLived.reset();  // outliving's destructor, later, must not reach it
    hits.EndAnswer();
    EXPECT_EQ(outliving.seen, (std::vector<Seen>{{HitEvent::AnswerEnded, 0, 1}}));
}

TEST(Hits, AnEditedHitHasItsNewRecordAndCellsAndIsNoLongerExported) {
    Hits::HitList hits;
    hits.Add(Hits::MakeHit(Titled(u"旧"), Decode::RecordEncoding::Gbk, u"联合目录", Hits::Origin::BatchEntry, u"e"));
    hits.MarkExported();
    const std::u16string edited = Titled(u"新");
    hits.Replace(0, edited, Decode::RecordEncoding::Utf8);
    const Hits::Hit& hit = hits.At(0);
    EXPECT_EQ(hit.Record(), edited);
    EXPECT_EQ(hit.cells[Decode::kTitleColumn], u"新");
    EXPECT_EQ(hit.Counts(), Decode::RecordEncoding::Utf8);
    EXPECT_TRUE(hit.edited);
    EXPECT_FALSE(hit.exported);
    EXPECT_EQ(hit.source, u"联合目录");  // where it came from stays
    EXPECT_EQ(hit.from, u"e");
}

TEST(Hits, AnExportWritesEveryHitThroughItsFormatAndMarksThemOnlyWhenItWorked) {
    TestRecords::ScratchDir dir;
    Hits::HitList hits;
    // A record with a character outside the Basic Multilingual Plane and a lone surrogate: held as it is.
    const std::vector<std::u16string> records = {TestRecords::kWorkedExample, Titled(u"𠀀书\xD800")};
    for (const std::u16string& record : records)
        hits.Add(Hits::MakeHit(record, Decode::RecordEncoding::Gbk, {}, Hits::Origin::SingleSearch, u"q"));
    EXPECT_EQ(hits.At(0).Record(), records[0]);
    EXPECT_EQ(hits.At(1).Record(), records[1]);
    // The first is held as its GBK bytes (they read back as it), the second cannot be.
    EXPECT_EQ(hits.At(0).Gbk(), Decode::TextToGbk(records[0]));
    EXPECT_TRUE(hits.At(1).Gbk().empty());
    EXPECT_EQ(Decode::UnpackText(hits.At(0).Packed()), records[0]);

    Decode::ExportNotes notes;
    EXPECT_THROW(Hits::ExportHits("/dev/full", *Export::DialogFormat(0), hits, notes), Files::ExportError);
    EXPECT_FALSE(hits.At(0).exported);

    const std::string path = (dir / "out.ISO").string();
    Hits::ExportHits(path, *Export::DialogFormat(0), hits, notes);
    EXPECT_EQ(TestRecords::ReadFileBytes(path), Decode::ExportBytes({records[0], records[1]}));
    EXPECT_TRUE(hits.At(0).exported);
    EXPECT_TRUE(hits.At(1).exported);

    // The standard types write a record held as GBK bytes as they write its text.
    for (const int type : {2, 3, 4}) {
        const std::string held = (dir / ("held" + std::to_string(type))).string();
        const std::string text = (dir / ("text" + std::to_string(type))).string();
        Hits::ExportHits(held, *Export::DialogFormat(type), hits, notes);
        std::vector<Iso2709::Record> asText;
        for (const std::u16string& record : records)
            asText.push_back(Iso2709::Record::OfText(record, Decode::RecordEncoding::Gbk));
        Export::WriteExport(
            text, *Export::DialogFormat(type), records.size(),
            [&asText](std::size_t i) { return &asText[i]; }, notes);
        EXPECT_EQ(TestRecords::ReadFileBytes(held), TestRecords::ReadFileBytes(text)) << type;
    }
}

}  // namespace

namespace {

// The library's own fields given to the hits before an export: every hit that lacks them gets them,
// {seq:N} counting on from the first value given, and keeps them, so that a second export (or a hit
// that had them in the editor) gives no second field and no new number.
TEST(Hits, TheLibrarysFieldsGoIntoTheHitsOnceWithTheirNumbers) {
    TestRecords::ScratchDir dir;
    Hits::HitList hits;
    for (int i = 0; i < 3; ++i)
        hits.Add(Hits::MakeHit(TestRecords::kWorkedExample, Decode::RecordEncoding::Gbk, {}, Hits::Origin::SingleSearch, u"q"));
    std::u16string trouble;
    const Templates::FieldTemplate added = Templates::ReadFieldTemplate(u"=905  \\\\$aBRV$b{seq:000098}$d{date}", trouble);
    ASSERT_TRUE(trouble.empty());
    // The second hit has them already (from the editor): it keeps its number.
    hits.Replace(1, Templates::WithTemplateFields(TestRecords::kWorkedExample, Decode::RecordEncoding::Gbk, added, {u"20261201", 0}),
                 Decode::RecordEncoding::Gbk);
    EXPECT_EQ(Hits::AddTemplateFields(hits, added, {u"20261230", 2}).numbered, 2u);
    Decode::ExportNotes notes;
    const std::string path = (dir / "out.mrc").string();
    Hits::ExportHits(path, *Export::DialogFormat(2), hits, notes);
    Hits::ExportHits(path, *Export::DialogFormat(2), hits, notes);  // again: the same records
    EXPECT_EQ(Hits::AddTemplateFields(hits, added, {u"20261230", 4}).numbered, 0u);
    const std::string bytes = TestRecords::ReadFileBytes(path);
    const auto count = [&bytes](const std::string& piece) {
        std::size_t n = 0;
        for (std::size_t at = bytes.find(piece); at != std::string::npos; at = bytes.find(piece, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("\x1F" "b000100"), 2u);
    EXPECT_EQ(count("\x1F" "b000098"), 2u);
    EXPECT_EQ(count("\x1F" "b000101"), 2u);
    EXPECT_EQ(count("\x1F" "aBRV"), 6u);
    EXPECT_NE(bytes.find("\x1F" "d20261230"), std::string::npos);
    for (std::size_t i = 0; i < hits.Count(); ++i) {
        EXPECT_TRUE(Templates::HoldsTemplateFields(hits.At(i).Record(), hits.At(i).Counts(), added)) << i;
        EXPECT_TRUE(hits.At(i).exported);
    }
}

}  // namespace
