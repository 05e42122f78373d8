// The benchmark history: its XML form, the settings and site files.
#include "checking/BenchmarkSet.h"
#include "checking/CheckingClasses.h"
#include "foundation/DateTime.h"
#include "foundation/Error.h"
#include "harness/TempDir.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

#include <gtest/gtest.h>

namespace {

// Fills priority one, index 5 and two class entries, one of which has a name that needs XML
// escaping.
CBenchmarkSet::Benchmark Sample(int32_t pages, int32_t priorityOne, uint64_t time) {
    CBenchmarkSet::Benchmark benchmark;
    benchmark.timestamp = time;
    benchmark.pages = pages;
    benchmark.issuePages[0] = priorityOne;
    benchmark.issuePages[5] = 77; // priority 6 is not written
    benchmark.classes[0]["Markup"] = priorityOne;
    benchmark.classes[1]["Q&A's <x>"] = 1;
    return benchmark;
}

// A fixed stamp, so the serialised label is predictable.
const uint64_t kTime = UnixTimeToFileTime(1700000000);

TEST(BenchmarkSetTest, SerialisesTheHistoryOnOneLine) {
    CBenchmarkSet set;
    set.Recent().push_back(Sample(12, 3, kTime));
    set.Day().push_back(Sample(5, 0, kTime));
    const std::string stamp = std::to_string(kTime);
    // Only priorities 1 to 5 appear; the 77 stored at index 5 is absent.
    const std::string issues =
        "<issues maxpriority='1' pages='3' /><issues maxpriority='2' pages='0' />"
        "<issues maxpriority='3' pages='0' /><issues maxpriority='4' pages='0' />"
        "<issues maxpriority='5' pages='0' />";
    // The class name's &, ', < and > are written as the numeric entities &#38;, &#39;, &#60; and
    // &#62;.
    EXPECT_EQ(set.Serialize(CBenchmarkSet::Form::Full),
              "<benchmarks><recent><benchmark timestamp='" + stamp +
                  "' label='2023-11-14T22:13:20+00:00' pages='12' >" + issues +
                  "<classes><issues maxpriority='1' class='Markup' pages='3' />"
                  "<issues maxpriority='2' class='Q&#38;A&#39;s &#60;x&#62;' pages='1' />"
                  "</classes></benchmark></recent><day><benchmark timestamp='" +
                  stamp + "' label='2023-11-14T22:13:20+00:00' pages='5' >" +
                  "<issues maxpriority='1' pages='0' /><issues maxpriority='2' pages='0' />"
                  "<issues maxpriority='3' pages='0' /><issues maxpriority='4' pages='0' />"
                  "<issues maxpriority='5' pages='0' /></benchmark></day><week></week>"
                  "<month></month></benchmarks>");
}

// Parse appends, so reading the same text twice gives two entries in each list.
TEST(BenchmarkSetTest, ParsesWhatItWritesAndAppends) {
    CBenchmarkSet set;
    set.Recent().push_back(Sample(12, 3, kTime));
    set.Month().push_back(Sample(7, 1, kTime + 1));
    const std::string text = set.Serialize(CBenchmarkSet::Form::Full);
    CBenchmarkSet read;
    read.Parse(text);
    read.Parse(text);
    ASSERT_EQ(read.Recent().size(), 2u);
    ASSERT_EQ(read.Month().size(), 2u);
    const CBenchmarkSet::Benchmark& first = read.Recent().front();
    EXPECT_EQ(first.timestamp, kTime);
    EXPECT_EQ(first.pages, 12);
    EXPECT_EQ(first.issuePages[0], 3);
    // Index 5 was not written, so it reads back as 0 rather than 77.
    EXPECT_EQ(first.issuePages[5], 0);
    EXPECT_EQ(first.classes[1].at("Q&A's <x>"), 1);
    // Written again, it reads the same.
    CBenchmarkSet again;
    again.Parse(read.Serialize(CBenchmarkSet::Form::Full));
    EXPECT_EQ(again.Serialize(CBenchmarkSet::Form::Full),
              read.Serialize(CBenchmarkSet::Form::Full));
}

// Only maxpriority 6 is in range, so its 2 pages land at index 5; 0, 7, -1 and the class entry
// with 9 are all dropped.
TEST(BenchmarkSetTest, PrioritiesOutsideOneToSixAreIgnored) {
    CBenchmarkSet set;
    set.Parse("<benchmarks><recent><benchmark pages='4'>"
              "<issues maxpriority='0' pages='1'/><issues maxpriority='7' pages='1'/>"
              "<issues maxpriority='-1' pages='1'/><issues maxpriority='6' pages='2'/>"
              "<classes><issues maxpriority='9' class='X' pages='1'/></classes>"
              "</benchmark></recent></benchmarks>");
    ASSERT_EQ(set.Recent().size(), 1u);
    const auto& benchmark = set.Recent().front();
    EXPECT_EQ(benchmark.issuePages, (std::array<int32_t, 6>{0, 0, 0, 0, 0, 2}));
    for (const auto& classes : benchmark.classes)
        EXPECT_TRUE(classes.empty());
}

// The entry with keep set to 0 is missing from the Settings form but present in the Full form.
TEST(BenchmarkSetTest, TheSettingsFormLeavesOutWhatIsNotKept) {
    CBenchmarkSet set;
    set.Recent().push_back(Sample(1, 0, kTime));
    set.Recent().back().keep = 0;
    set.Week().push_back(Sample(2, 0, kTime));
    const std::string settings = set.Serialize(CBenchmarkSet::Form::Settings);
    EXPECT_EQ(settings.find("pages='1'"), std::string::npos);
    EXPECT_NE(settings.find("<week><benchmark"), std::string::npos);
    EXPECT_NE(set.Serialize(CBenchmarkSet::Form::Full).find("pages='1'"), std::string::npos);
}

// Parse throws on truncated text and leaves the existing entry in place.
TEST(BenchmarkSetTest, AMalformedHistoryChangesNothing) {
    CBenchmarkSet set;
    set.Recent().push_back(Sample(1, 0, kTime));
    EXPECT_THROW(set.Parse("<benchmarks><recent>"), CError);
    EXPECT_EQ(set.Recent().size(), 1u);
}

// A root that reads the history into an object the test holds, as the
// settings' own history is read from a site file.
CBenchmarkSet* g_history = nullptr;

// The stream creates the root with no arguments, so the target set is passed through g_history.
class HistoryRoot : public CPersistent<FourCC("HRot"), 1> {
public:
    void Read(CObjIStream& in) override { in.ReadObjectInto(*g_history); }
    void Write(CObjOStream& out) const override { out.WriteObject(g_history); }
};

void WriteHistoryFile(const std::string& path, CBenchmarkSet& history) {
    g_history = &history;
    HistoryRoot root;
    CObjOStream out(FourCC("QORB"), FourCC("Site"));
    out.SetProgressCallback([](uint32_t, uint32_t) {});
    // 2 is the object count: the root and the history.
    out.Open(path, 2);
    out.WriteObject(&root);
    out.Close();
}

void ReadHistoryFile(const std::string& path, CBenchmarkSet& history) {
    CPersistentClasses classes;
    RegisterCheckingClasses(classes);
    classes.Register<HistoryRoot>();
    g_history = &history;
    CObjIStream in(FourCC("QORB"), FourCC("Site"), classes);
    in.Open(path);
    // The history goes into g_history, so the returned root is not needed.
    in.ReadRoot<HistoryRoot>();
    in.Commit();
}

// An empty set takes the file's history, while a set whose history was saved to the settings keeps
// its own.
TEST(BenchmarkSetTest, ASiteFileHistoryIsReadOnlyIntoAnEmptySetting) {
    TempDir dir;
    const std::string path = dir.File("history.site");
    CBenchmarkSet written;
    written.Recent().push_back(Sample(12, 3, kTime));
    WriteHistoryFile(path, written);

    CBenchmarkSet empty;
    ReadHistoryFile(path, empty);
    ASSERT_EQ(empty.Recent().size(), 1u);
    EXPECT_EQ(empty.Recent().front().pages, 12);

    // A history the settings hold already stays as it is.
    CBenchmarkSet held;
    held.Week().push_back(Sample(1, 0, kTime));
    held.SavePrefs(RegistryKey());
    ReadHistoryFile(path, held);
    EXPECT_TRUE(held.Recent().empty());
    EXPECT_EQ(held.Week().size(), 1u);
}

} // namespace
