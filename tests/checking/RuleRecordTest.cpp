// Rule records in site files: every class round trips, and records of the
// older rule and category-reference versions read into today's.
#include "checking/CheckingClasses.h"
#include "checking/RuleSet.h"
#include "foundation/Error.h"
#include "harness/TempDir.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"
#include "site/store/PersistentClasses.h"

#include <gtest/gtest.h>

namespace {

// The writer puts these two codes into the file, and the reader is opened with the same pair.
constexpr uint32_t kCreator = FourCC("QORB");
constexpr uint32_t kType = FourCC("Site");

// Registers the model and checking classes, so the reader can build every class written in these
// tests.
CPersistentClasses CheckingRegistry() {
    CPersistentClasses classes;
    RegisterModelClasses(classes);
    RegisterCheckingClasses(classes);
    return classes;
}

// Writes root to a site file in dir and reads it back with a fresh class registry. The objects
// Commit returns beside the root go to shared when the caller asks for them; otherwise they are
// destroyed with rest.
template <class Root>
std::unique_ptr<Root> RoundTrip(const CPersistentObj& root, const TempDir& dir,
                                std::vector<std::unique_ptr<CPersistentObj>>* shared = nullptr) {
    const std::string path = dir.File("rules.site");
    {
        CObjOStream out(kCreator, kType);
        out.SetProgressCallback([](uint32_t, uint32_t) {});
        // Open is told how many objects root holds.
        out.Open(path, root.CountObjects());
        out.WriteObject(&root);
        out.Close();
    }
    const CPersistentClasses classes = CheckingRegistry();
    CObjIStream in(kCreator, kType, classes);
    in.Open(path);
    std::unique_ptr<Root> read = in.ReadRoot<Root>();
    auto rest = in.Commit();
    if (shared)
        *shared = std::move(rest);
    return read;
}

// Fills every field of a category reference, deriving the URL and name from id, so a round trip
// can check each field.
std::unique_ptr<CRuleCategoryRef> Ref(int priority, const std::string& id) {
    auto ref = std::make_unique<CRuleCategoryRef>();
    ref->priority = priority;
    ref->categoryId = id;
    ref->refUrl = "http://ref.test/" + id;
    ref->categoryName = "Name " + id;
    ref->bookmark = "mark";
    ref->version = "2.1";
    return ref;
}

TEST(RuleRecordTest, ARuleSetRoundTripsEveryField) {
    TempDir dir;
    CRuleSet set;
    auto rule = std::make_unique<CRule>(kRuleDerived);
    rule->SetRuleId("Full");
    rule->SetWant(kWantTargetPage);
    rule->SetRange(kRangeFive);
    rule->SetPageCount(41);
    rule->SetCertainty(-3);
    rule->SetClassName("Class");
    rule->SetDescription("Desc");
    rule->SetDetail("Detail {//title}");
    rule->SetTargetUrl("http://target.test/");
    rule->SetHelp("Help");
    rule->SetOwnedByReferrer(true);
    rule->SetIgnoreLimits(true);
    // The predicate and state are set only to show that they are not stored: they read back as ""
    // and kRuleOn.
    rule->SetPredicate("not stored");
    rule->SetState(kRuleIgnoredBySiteMeta); // not stored
    rule->AddCategoryRef(Ref(4, "b"));
    rule->AddCategoryRef(Ref(2, "a"));
    // With range five this makes five result slots, which read back as five.
    rule->ResetResults();
    set.AddRule(std::move(rule));
    auto bare = std::make_unique<CRule>();
    bare->SetRuleId("Bare");
    set.AddRule(std::move(bare));

    const auto read = RoundTrip<CRuleSet>(set, dir);
    ASSERT_EQ(read->GetRules().size(), 2u);
    const CRule& full = *read->FindRule("Full");
    EXPECT_EQ(full.GetKind(), kRuleDerived);
    EXPECT_EQ(full.GetWant(), kWantTargetPage);
    EXPECT_EQ(full.GetRange(), kRangeFive);
    EXPECT_EQ(full.GetPageCount(), 41);
    EXPECT_EQ(full.GetCertainty(), -3);
    EXPECT_EQ(full.GetClassName(), "Class");
    EXPECT_EQ(full.GetDescription(), "Desc");
    EXPECT_EQ(full.GetDetail(), "Detail {//title}");
    EXPECT_EQ(full.GetTargetUrl(), "http://target.test/");
    EXPECT_EQ(full.GetHelp(), "Help");
    EXPECT_TRUE(full.IsOwnedByReferrer());
    EXPECT_TRUE(full.IgnoresLimits());
    EXPECT_EQ(full.GetPredicate(), "");
    EXPECT_EQ(full.GetState(), kRuleOn);
    EXPECT_EQ(full.GetResultCount(), 5u);
    ASSERT_EQ(full.GetCategoryRefs().size(), 2u);
    // The rule's priority is the smaller of its references' 4 and 2. The references keep the order
    // they were added in, b first.
    EXPECT_EQ(full.GetPriority(), 2);
    const CRuleCategoryRef& ref = *full.GetCategoryRefs()[0];
    EXPECT_EQ(ref.priority, 4);
    EXPECT_EQ(ref.categoryId, "b");
    EXPECT_EQ(ref.refUrl, "http://ref.test/b");
    EXPECT_EQ(ref.categoryName, "Name b");
    EXPECT_EQ(ref.bookmark, "mark");
    EXPECT_EQ(ref.version, "2.1");
    // No category reference: count 0, priority 6.
    EXPECT_TRUE(read->FindRule("Bare")->GetCategoryRefs().empty());
    EXPECT_EQ(read->FindRule("Bare")->GetPriority(), 6);
}

TEST(RuleRecordTest, AClassRoundTripsWithItsCategories) {
    TempDir dir;
    CRuleClass ruleClass("Markup");
    ruleClass.state = 2;
    // FindOrAddCategory adds a category on first use and returns it for setting.
    ruleClass.FindOrAddCategory("valid").maxPriority = 3;
    ruleClass.FindOrAddCategory("other").state = 1;
    const auto read = RoundTrip<CRuleClass>(ruleClass, dir);
    EXPECT_EQ(read->name, "Markup");
    EXPECT_EQ(read->state, 2);
    ASSERT_EQ(read->categories.size(), 2u);
    EXPECT_EQ(read->FindCategory("valid")->maxPriority, 3);
    EXPECT_EQ(read->FindCategory("valid")->name, "valid");
    EXPECT_EQ(read->FindCategory("other")->state, 1);
}

// The writer of an older layout, under today's tag.
class OldRule : public CPersistentObj {
public:
    explicit OldRule(uint16_t version) : m_version(version) {}
    uint32_t GetClassId() const override { return FourCC("Rule"); }
    uint16_t GetVersion() const override { return m_version; }
    void Read(CObjIStream&) override {}
    // Writes kind, want, range, a reserved short, page count 9 and certainty 80. Up to version 2
    // the category reference follows inline, with priority 3 and its texts. Later versions keep
    // only class, description and detail here and write the reference further on.
    void Write(CObjOStream& out) const override {
        out.WriteShort(kRuleExpression);
        out.WriteShort(kWantAllPages);
        out.WriteShort(kRangeFive);
        out.WriteShort(77); // reserved: ignored
        out.WriteLong(9);
        out.WriteShort(80);
        if (m_version <= 2) {
            out.WriteShort(3); // the inline category reference
            out.WriteString("Class");
            out.WriteString("cat");
            out.WriteString("Desc");
            out.WriteString("Detail");
            out.WriteString("http://ref.test/");
            out.WriteString("Category");
            out.WriteString("mark");
        } else {
            out.WriteString("Class");
            out.WriteString("Desc");
            out.WriteString("Detail");
        }
        // Each version gets its own rule id, so the test can find it.
        out.WriteString("Old" + std::to_string(m_version));
        out.WriteString("http://target.test/");
        // Version 1 holds one null object for the results. Later versions write a result count of
        // 2 and two null objects.
        if (m_version == 1) {
            out.WriteObject(nullptr);
        } else {
            out.WriteInt(2);
            out.WriteObject(nullptr);
            out.WriteObject(nullptr);
        }
        // From version 3 the category reference comes as an object vector, followed by the help
        // text. Version 4 adds the owned-by-referrer short and version 5 the ignore-limits byte.
        if (m_version >= 3) {
            out.WriteObjectVector(std::vector<const CPersistentObj*>{m_ref.get()});
            out.WriteString("Help");
        }
        if (m_version >= 4)
            out.WriteShort(1);
        if (m_version >= 5)
            out.WriteByte(1);
    }

private:
    uint16_t m_version;
    // Priority 3 with id "cat", the same as the inline reference of versions 1 and 2, so every
    // version reads back alike.
    std::unique_ptr<CRuleCategoryRef> m_ref = Ref(3, "cat");
};

// A rule set written around older rule records.
class OldRuleSet : public CPersistentObj {
public:
    uint32_t GetClassId() const override { return FourCC("RSet"); }
    uint16_t GetVersion() const override { return 1; }
    void Read(CObjIStream&) override {}
    void Write(CObjOStream& out) const override { out.WriteObjectVector(rules); }
    std::vector<std::unique_ptr<OldRule>> rules;
};

TEST(RuleRecordTest, OlderRuleVersionsReadIntoToday) {
    TempDir dir;
    OldRuleSet old;
    for (uint16_t version = 1; version <= 5; ++version)
        old.rules.push_back(std::make_unique<OldRule>(version));
    // Written as an RSet of old rules, read back as today's CRuleSet.
    const auto read = RoundTrip<CRuleSet>(old, dir);
    ASSERT_EQ(read->GetRules().size(), 5u);
    for (int version = 1; version <= 5; ++version) {
        SCOPED_TRACE(version);
        const CRule& rule = *read->FindRule("Old" + std::to_string(version));
        EXPECT_EQ(rule.GetWant(), kWantAllPages);
        EXPECT_EQ(rule.GetPageCount(), 9);
        EXPECT_EQ(rule.GetCertainty(), 80);
        EXPECT_EQ(rule.GetClassName(), "Class");
        EXPECT_EQ(rule.GetDescription(), "Desc");
        EXPECT_EQ(rule.GetDetail(), "Detail");
        EXPECT_EQ(rule.GetTargetUrl(), "http://target.test/");
        // Version 1 sizes its results afresh: five items.
        EXPECT_EQ(rule.GetResultCount(), version == 1 ? 5u : 2u);
        ASSERT_EQ(rule.GetCategoryRefs().size(), 1u);
        const CRuleCategoryRef& ref = *rule.GetCategoryRefs()[0];
        EXPECT_EQ(ref.priority, 3);
        EXPECT_EQ(ref.categoryId, "cat");
        EXPECT_EQ(ref.bookmark, "mark");
        // Help, referrer ownership and ignoring limits default to empty or off in versions that
        // lack them.
        EXPECT_EQ(rule.GetHelp(), version >= 3 ? "Help" : "");
        EXPECT_EQ(rule.IsOwnedByReferrer(), version >= 4);
        EXPECT_EQ(rule.IgnoresLimits(), version >= 5);
    }
}

// A version-1 category reference has no version text.
class OldRef : public CPersistentObj {
public:
    uint32_t GetClassId() const override { return FourCC("RCat"); }
    uint16_t GetVersion() const override { return 1; }
    void Read(CObjIStream&) override {}
    // Priority 5, then id, URL, name and bookmark, with no version text at the end.
    void Write(CObjOStream& out) const override {
        out.WriteShort(5);
        out.WriteString("cat");
        out.WriteString("http://ref.test/");
        out.WriteString("Category");
        out.WriteString("mark");
    }
};

TEST(RuleRecordTest, AVersionOneCategoryReferenceHasNoVersion) {
    TempDir dir;
    const auto read = RoundTrip<CRuleCategoryRef>(OldRef(), dir);
    EXPECT_EQ(read->priority, 5);
    EXPECT_EQ(read->bookmark, "mark");
    EXPECT_EQ(read->version, "");
}

TEST(RuleRecordTest, TwoRulesOfOneIdInAFileFailTheOpen) {
    TempDir dir;
    CRuleSet set;
    auto one = std::make_unique<CRule>();
    one->SetRuleId("A");
    set.AddRule(std::move(one));
    auto two = std::make_unique<CRule>();
    two->SetRuleId("B");
    // AddRule returns the rule it entered, so the rule can be renamed afterwards.
    CRule& second = set.AddRule(std::move(two));
    // Renamed after it was entered: the file holds "A" twice.
    second.SetRuleId("A");
    // RoundTrip must throw a CError coded ERR_FILE_CORRUPT; FAIL runs only if it returns.
    try {
        RoundTrip<CRuleSet>(set, dir);
        FAIL() << "opened";
    } catch (const CError& error) {
        EXPECT_EQ(error.GetCode(), ERR_FILE_CORRUPT);
    }
}

TEST(RuleRecordTest, ResultSlotsFollowTheItems) {
    CRule rule;
    rule.SetRange(kRangeFive);
    rule.ResetResults();
    EXPECT_EQ(rule.GetResultCount(), 5u);
    // An item beyond the slots (a keyword list that grew) gets one.
    CPage* page = reinterpret_cast<CPage*>(&rule);
    // Item 9 lies past the five slots, so the slots grow to nine and GetResult(9) returns the
    // marker.
    rule.SetResult(9, page);
    EXPECT_EQ(rule.GetResultCount(), 9u);
    EXPECT_EQ(rule.GetResult(9), page);
    // Items are counted from 1, so item 0 and anything past the count read as null.
    EXPECT_EQ(rule.GetResult(10), nullptr);
    EXPECT_EQ(rule.GetResult(0), nullptr);
    // A negative item is ignored and leaves the count at 9.
    rule.SetResult(-1, page);
    EXPECT_EQ(rule.GetResultCount(), 9u);
}

TEST(RuleRecordTest, RuleTextsReplaceOnlyItemsAndPercents) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"//p[%d]", "//p[3]"}, {"@a%d and @b%d", "@a3 and @b3"}, {"100%% sure", "100% sure"},
        {"%s%n%x", "%s%n%x"},  {"ends in %", "ends in %"},       {"%%d", "%d"},
    };
    // %d becomes the item number 3 everywhere, and %% becomes one %. Other % sequences and a
    // trailing % stay as written. "%%d" gives "%d" because the %% pair is taken before the d could
    // form %d.
    for (const auto& c : cases)
        EXPECT_EQ(FormatRuleText(c.text, 3), c.expected) << c.text;
}

} // namespace
