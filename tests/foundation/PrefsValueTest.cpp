/*
 * Tests preference values (numbers, strings, string lists and a colour grid) that read from and
 * write to a registry-style key kept in a temporary file. The fixture opens key "K" afresh for
 * each test. Each test either stores raw values with the key's setters and then reads them through
 * the preference classes, or writes through the classes and then inspects the key with its query
 * and enumeration methods.
 */
#include "foundation/PrefsValue.h"

#include "foundation/PrefsColors.h"
#include "foundation/PrefsStrList.h"
#include "foundation/PrefsString.h"
#include "harness/TempDir.h"
#include "platform/RegistryStore.h"

#include <gtest/gtest.h>

namespace {

class PrefsValueTest : public ::testing::Test {
protected:
    // The members are initialised in declaration order: the store needs the folder's file, and the
    // key needs the store, so reordering the fields would break construction.
    PrefsValueTest() : store(dir.File("settings.reg")), key(store.OpenOrCreate("K").key) {}
    TempDir dir;
    RegistryStore store;
    RegistryKey key;
};

TEST_F(PrefsValueTest, StoredValuesOfTheWrongTypeOrRangeKeepTheDefault) {
    key.SetString("Number", "12");
    key.SetDword("Negative", static_cast<uint32_t>(-1));
    key.SetDword("Text", 7);
    key.SetDword("Big", 0xFFFFFFFFu);
    key.SetString("Invalid", "caf\xE9");

    // A string "12" is the wrong type for a number, so 5 stays.
    CPrefsLong number("Number", 5);
    // The stored -1 is outside the range for timeout, which takes a third argument of 1, so 60000
    // stays.
    CPrefsLong timeout("Negative", 60000, 1);
    CPrefsLong flags("Big", 0);
    CPrefsOsStr text("Text", "default");
    CPrefsOsStr rawName("Invalid");
    CPrefsUtfStr utf("Invalid");
    CPrefsLong missing("Missing", 9);
    for (CPrefsValue* value : std::initializer_list<CPrefsValue*>{&number, &timeout, &flags, &text,
                                                                  &rawName, &utf, &missing})
        value->Read(key);

    EXPECT_EQ(number, 5);
    EXPECT_EQ(timeout, 60000);
    // With no bound given, 0xFFFFFFFF comes back as the signed value -1.
    EXPECT_EQ(flags, -1);
    EXPECT_EQ(text.Get(), "default");
    EXPECT_EQ(rawName.Get(), "caf\xE9") << "file names may be any bytes";
    // The UTF version replaces the lone byte 0xE9 with U+FFFD, while the OS-string version above
    // keeps the raw byte.
    EXPECT_EQ(utf.Get(), "caf\xEF\xBF\xBD");
    EXPECT_EQ(missing, 9);
}

TEST_F(PrefsValueTest, CountersWrapLikeTheStoredDword) {
    CPrefsLong time("MappingTime", 0x7FFFFFFF);
    time += 1;
    time.Write(key);
    // 0x7FFFFFFF + 1 is stored as the 32-bit pattern 0x80000000.
    EXPECT_EQ(key.QueryDword("MappingTime"), 0x80000000u);
}

TEST_F(PrefsValueTest, AnExistingListSubKeyReplacesTheDefaults) {
    key.CreateSubKey("Empty");
    const RegistryKey gaps = key.CreateSubKey("Gaps").key;
    gaps.SetString("Url1", "one");
    gaps.SetString("Url3", "three");
    const RegistryKey typed = key.CreateSubKey("Typed").key;
    typed.SetString("Url1", "one");
    typed.SetDword("Url2", 2);
    typed.SetString("Url3", "three");

    struct Case {
        const char* subKey;
        std::vector<std::string> expected;
    } cases[] = {
        {"Empty", {}},
        {"New", {"d1", "d2"}},
        {"Gaps", {"one"}},
        {"Typed", {"one", "three"}},
    };
    // An existing but empty sub-key gives an empty list rather than the defaults. Only a missing
    // sub-key ("New") gives the defaults. Reading stops at the first missing number, so Url3 after
    // a gap is lost. An entry of the wrong type (Url2 as a dword) is skipped, and reading goes on
    // to Url3.
    for (const auto& c : cases) {
        CPrefsUtfStrList list(c.subKey, "Url", {"d1", "d2"});
        list.Read(key);
        EXPECT_EQ(list.GetEntries(), c.expected) << c.subKey;
    }
    // An error of 0 means the sub-key now exists.
    EXPECT_EQ(store.Open("K\\New", false).error, 0u) << "reading makes the sub-key";
}

TEST_F(PrefsValueTest, WritingAShorterListLeavesNoStaleEntries) {
    CPrefsOsStrList list("Recent URL List", "Url", {"a", "b", "c", "d", "e"});
    list.Write(key);
    list.SetEntries({"x", std::string(3000, 'L')});
    list.Write(key);

    // Opening with a lower-case name works, so sub-key lookup ignores case. After the second
    // write, only Url1 and Url2 remain of the five.
    const RegistryKey sub = key.OpenSubKey("recent url list", false).key;
    EXPECT_EQ(sub.EnumValueNames(), (std::vector<std::string>{"Url1", "Url2"}));
    CPrefsOsStrList again("Recent URL List", "Url");
    again.Read(key);
    // The 3000-byte entry round-trips whole.
    EXPECT_EQ(again.GetEntries(), (std::vector<std::string>{"x", std::string(3000, 'L')}));
}

TEST(PrefsListOperations, FindAddRemoveTrimAndItems) {
    CPrefsOsStrList list("L", "Url", {"a", "B", "a"});
    // Find returns the first match, index 0.
    EXPECT_EQ(list.Find("a"), 0);
    EXPECT_EQ(list.Find("b"), -1) << "exact and case-sensitive";
    // Both "a" entries go, leaving only "B".
    list.Remove("a");
    EXPECT_EQ(list.GetEntries(), std::vector<std::string>{"B"});
    list.Add("z");
    EXPECT_EQ(*list.GetPrefsListItem(1), "z");
    // An index past the end gives nullptr.
    EXPECT_EQ(list.GetPrefsListItem(2), nullptr);
    // An index past the end is ignored, and the list is unchanged.
    list.SetPrefsListItem(5, "ignored");
    list.SetPrefsListItem(0, "c");
    EXPECT_EQ(list.GetEntries(), (std::vector<std::string>{"c", "z"}));

    // Over 30 rounds, the count ends at 10, holding the ten newest entries with the newest first.
    for (int i = 0; i < 30; ++i) {
        list.Trim();
        list.AddFront("u" + std::to_string(i));
    }
    ASSERT_EQ(list.GetCount(), 10u);
    EXPECT_EQ(*list.GetPrefsListItem(0), "u29");
    EXPECT_EQ(*list.GetPrefsListItem(9), "u20");
}

TEST_F(PrefsValueTest, ColoursAreSixteenDwordsByRowAndColumn) {
    CPrefsColors::Colors colors{};
    colors[0] = 0x111111;
    colors[15] = 0xABCDEF;
    // Only entries 0 and 15 are non-zero. The other fourteen are written as zero, and all sixteen
    // are still stored.
    CPrefsColors written("CustomColors", "Color", colors);
    written.Write(key);
    const RegistryKey sub = key.OpenSubKey("CustomColors", true).key;
    EXPECT_EQ(sub.EnumValueNames().size(), 16u);
    // Values are named Color<row>-<column>, both counted from 1 with four per row. Index 15 is
    // therefore "Color4-4", and index 1 is "Color1-2".
    EXPECT_EQ(sub.QueryDword("Color4-4"), 0xABCDEFu);

    sub.SetString("Color1-2", "not a colour");
    // The braces give 9 to the first three colours and 0 to the rest. These are the defaults a bad
    // stored value falls back to.
    CPrefsColors read("CustomColors", "Color", CPrefsColors::Colors{9, 9, 9});
    read.Read(key);
    EXPECT_EQ(read.GetColors()[0], 0x111111u);
    EXPECT_EQ(read.GetColors()[1], 9u) << "a wrong type keeps the colour";
    EXPECT_EQ(read.GetColors()[15], 0xABCDEFu);
}

} // namespace
