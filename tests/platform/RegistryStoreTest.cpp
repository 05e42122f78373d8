/*
 * Exercises RegistryStore, a tree of keys holding typed values that is kept in a text file in a
 * temp folder. Key and value names match in any case but keep the spelling they were first written
 * with. Read-only handles refuse writes, and handles to deleted keys report kFileNotFound. Flush
 * writes the file and merges only this instance's changes into what another instance wrote. A
 * damaged file is read line by line, and a copy of it is kept beside it.
 */
#include "platform/RegistryStore.h"

#include "harness/TempDir.h"
#include "platform/SystemError.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class RegistryStoreTest : public ::testing::Test {
protected:
    // The file sits one folder below the temp root, so the folder must be made when the store
    // writes; a lock file beside it is allowed later.
    std::string FilePath() const { return dir.File("Tessarin/settings.reg"); }
    TempDir dir;
};

TEST_F(RegistryStoreTest, NamesCompareWithoutCaseAndKeepTheirCase) {
    RegistryStore store(FilePath());
    const auto made = store.OpenOrCreate("Software\\Tessarin\\Zelvaro 4.0\\Sites\\Shop");
    ASSERT_EQ(made.error, 0u);
    EXPECT_TRUE(made.created);
    // Every segment's case differs, yet the same key is found, so created is false.
    EXPECT_FALSE(store.OpenOrCreate("SOFTWARE\\tessarin\\zelvaro 4.0\\SITES\\shop").created);

    const auto opened = store.Open("software\\TESSARIN\\Zelvaro 4.0", true);
    ASSERT_EQ(opened.error, 0u);
    // GetPath gives the stored spelling, not the one asked for.
    EXPECT_EQ(opened.key.GetPath(), "Software\\Tessarin\\Zelvaro 4.0");
    EXPECT_EQ(opened.key.EnumSubKeyNames(), std::vector<std::string>{"Sites"});

    const RegistryKey& key = made.key;
    EXPECT_EQ(key.SetString("Url1", "a"), 0u);
    // Writing URL1 replaces the value of Url1, but the name keeps its first spelling, as
    // EnumValueNames shows.
    EXPECT_EQ(key.SetString("URL1", "b"), 0u);
    EXPECT_EQ(key.QueryString("url1"), "b");
    EXPECT_EQ(key.EnumValueNames(), std::vector<std::string>{"Url1"});

    EXPECT_EQ(store.Open("Software\\Nobody", false).error, sys::kFileNotFound);
}

// 0xFFFFFFFF covers the full unsigned DWORD range. Querying a value as the wrong type gives
// nullopt rather than a converted value.
TEST_F(RegistryStoreTest, ValuesAreTypedAndReadOnlyKeysRefuseChanges) {
    RegistryStore store(FilePath());
    const RegistryKey key = store.OpenOrCreate("K").key;
    key.SetDword("n", 0xFFFFFFFFu);
    key.SetString("s", "text");
    key.SetBinary("b", std::string("\0\x01", 2));
    EXPECT_EQ(key.QueryDword("n"), 0xFFFFFFFFu);
    EXPECT_EQ(key.QueryString("n"), std::nullopt);
    EXPECT_EQ(key.QueryDword("s"), std::nullopt);
    EXPECT_EQ(key.Query("b")->type, RegType::Binary);
    EXPECT_EQ(key.Query("missing"), std::nullopt);

    // Opening with false gives a read-only handle to the same key. Its changes fail with
    // kAccessDenied, while the writable handle still works.
    const RegistryKey readOnly = store.Open("K", false).key;
    EXPECT_EQ(readOnly.SetDword("n", 1), sys::kAccessDenied);
    EXPECT_EQ(readOnly.DeleteValue("n"), sys::kAccessDenied);
    EXPECT_EQ(readOnly.CreateSubKey("x").error, sys::kAccessDenied);
    EXPECT_EQ(key.DeleteValue("n"), 0u);
    // A second delete finds nothing. A default RegistryKey is no handle at all and gives
    // kInvalidHandle.
    EXPECT_EQ(key.DeleteValue("n"), sys::kFileNotFound);
    EXPECT_EQ(RegistryKey().SetDword("n", 1), sys::kInvalidHandle);
}

TEST_F(RegistryStoreTest, DeletedKeysTakeTheirSubKeysAndLeaveHandlesHarmless) {
    RegistryStore store(FilePath());
    const RegistryKey parent = store.OpenOrCreate("A").key;
    // CreateSubKey makes both levels of B\C in one call.
    const RegistryKey child = parent.CreateSubKey("B\\C").key;
    child.SetDword("v", 1);
    // Deleting b in lower case removes B and C beneath it. The child handle still exists, but it
    // reads nothing and its writes fail with kFileNotFound.
    EXPECT_EQ(parent.DeleteSubKey("b"), 0u);
    EXPECT_EQ(store.Open("A\\B\\C", false).error, sys::kFileNotFound);
    EXPECT_EQ(child.QueryDword("v"), std::nullopt);
    EXPECT_EQ(child.SetDword("v", 2), sys::kFileNotFound);
    EXPECT_EQ(parent.DeleteSubKey("b"), sys::kFileNotFound);
    // The empty path names the root, which cannot be deleted.
    EXPECT_EQ(store.DeleteKey(""), sys::kAccessDenied);
}

TEST_F(RegistryStoreTest, BadNamesAndDepthsAreRefused) {
    RegistryStore store(FilePath());
    // A newline in a name, a 256-character segment and a path one level deeper than kRegMaxDepth
    // (the loop adds kRegMaxDepth + 1 segments) are each refused.
    EXPECT_EQ(store.OpenOrCreate("A\nB").error, sys::kInvalidName);
    EXPECT_EQ(store.OpenOrCreate(std::string(256, 'k')).error, sys::kInvalidName);
    std::string deep;
    for (std::size_t i = 0; i <= kRegMaxDepth; ++i)
        deep += "k\\";
    EXPECT_EQ(store.OpenOrCreate(deep).error, sys::kInvalidName);
    // Empty segments from doubled and trailing separators are dropped, which leaves the path A\B.
    EXPECT_EQ(store.OpenOrCreate("A\\\\B\\").key.GetPath(), "A\\B");
}

TEST_F(RegistryStoreTest, EveryKindOfValueSurvivesTheFile) {
    // Used as both name and value, the string holds what the file format must escape or keep as it
    // is: quotes, backslash, control characters, an embedded NUL, DEL, UTF-8 and brackets.
    const std::string awkward = "quote \" back \\ nl \n cr \r tab \t nul " + std::string(1, '\0') +
                                "\x01 del \x7f caf\xC3\xA9 [x]";
    {
        RegistryStore store(FilePath());
        // Brackets inside a key name must not be read as the end of its [..] header line.
        const RegistryKey key = store.OpenOrCreate("Software\\Sites\\[__1]_8080").key;
        key.SetString(awkward, awkward);
        key.SetString("empty", "");
        key.SetDword("n", 42);
        key.SetBinary("b", std::string("\0\xff", 2));
        // An empty binary value must still come back, with its type.
        key.SetBinary("none", "");
        // A key with no values must still exist after reloading.
        store.OpenOrCreate("Software\\Empty List");
        EXPECT_EQ(store.Flush(), 0u);
    }
    // A fresh store sees only what Flush put in the file.
    RegistryStore store(FilePath());
    const RegistryKey key = store.Open("software\\sites\\[__1]_8080", false).key;
    EXPECT_EQ(key.QueryString(awkward), awkward);
    EXPECT_EQ(key.QueryString("empty"), "");
    EXPECT_EQ(key.QueryDword("n"), 42u);
    EXPECT_EQ(key.Query("b")->bytes, std::string("\0\xff", 2));
    EXPECT_EQ(key.Query("none")->type, RegType::Binary);
    EXPECT_EQ(store.Open("Software\\Empty List", false).error, 0u);

    const std::string text = ReadFileBytes(FilePath());
    // DWORDs are written as eight hex digits: 42 becomes 0000002a.
    EXPECT_NE(text.find("\"n\"=dword:0000002a\n"), std::string::npos) << text;
    EXPECT_NE(text.find("caf\xC3\xA9"), std::string::npos) << "UTF-8 is kept readable";
    // After Flush, only the file and its lock may remain in the folder; any other file fails the
    // test.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "Tessarin"))
        EXPECT_TRUE(entry.path().filename() == "settings.reg" ||
                    entry.path().filename() == "settings.reg.lock")
            << "left behind: " << entry.path();
}

TEST_F(RegistryStoreTest, DamagedLinesAreSkippedAndTheRestKept) {
    // These lines break in different ways: a value before any key, a nine-digit DWORD, a malformed
    // hex list, an unterminated string, an unknown escape, text after a value, an unclosed header
    // and a header with a control character. Each is dropped, so K keeps only good, and the value
    // under the bad header is lost with it. CRLF line ends are read like LF.
    dir.Write("Tessarin/settings.reg", "\"orphan\"=dword:1\n"
                                       "[K]\r\n"
                                       "\"good\"=dword:0000000a\r\n"
                                       "\"bad dword\"=dword:123456789\n"
                                       "\"bad hex\"=hex:1,2\n"
                                       "\"unterminated\"=\"abc\n"
                                       "\"bad escape\"=\"\\q\"\n"
                                       "\"trailing\"=\"a\" junk\n"
                                       "garbage line\n"
                                       "[K\n"
                                       "[Next]\n"
                                       "\"s\"=\"kept\"\n"
                                       "[Bad\x01Key]\n"
                                       "\"lost\"=dword:1\n");
    RegistryStore store(FilePath());
    const RegistryKey key = store.Open("K", false).key;
    EXPECT_EQ(key.EnumValueNames(), (std::vector<std::string>{"good"}));
    EXPECT_EQ(key.QueryDword("good"), 10u);
    EXPECT_EQ(store.Open("Next", false).key.QueryString("s"), "kept");
    // The root holds only K and Next, so neither the unclosed header nor the bad one made a key.
    EXPECT_EQ(store.Open("", false).key.EnumSubKeyNames(), (std::vector<std::string>{"K", "Next"}));
    // The damaged file is kept whole beside it; a sound one gives no copy.
    EXPECT_EQ(store.GetDamagedCopyPath(), FilePath() + ".bad");
    const std::string damaged = ReadFileBytes(FilePath());
    EXPECT_EQ(ReadFileBytes(FilePath() + ".bad"), damaged);
    // Flushing over the damaged file must succeed. Once the .bad copy is removed, reopening the
    // now sound file makes no new copy.
    store.OpenOrCreate("K").key.SetDword("new", 1);
    EXPECT_EQ(store.Flush(), 0u);
    std::filesystem::remove(FilePath() + ".bad");
    const RegistryStore sound(FilePath());
    EXPECT_TRUE(sound.GetDamagedCopyPath().empty());
    EXPECT_FALSE(std::filesystem::exists(FilePath() + ".bad"));
}

// Two running instances: each writes only what it changed.
TEST_F(RegistryStoreTest, FlushMergesOnlyThisInstancesChanges) {
    {
        RegistryStore seed(FilePath());
        const RegistryKey key = seed.OpenOrCreate("P").key;
        key.SetDword("Shared", 1);
        key.SetDword("Gone", 1);
        key.SetString("Url3", "old");
    }
    // Both instances read the seeded file before either one flushes.
    RegistryStore first(FilePath());
    RegistryStore second(FilePath());
    const RegistryKey a = first.Open("P", true).key;
    const RegistryKey b = second.Open("P", true).key;

    b.SetDword("Shared", 2);
    b.SetDword("FromSecond", 2);
    b.CreateSubKey("Made By Second");
    // second flushes first, so first's Flush must merge into a file it has not read since.
    ASSERT_EQ(second.Flush(), 0u);

    a.SetDword("Shared", 1); // what it read: not a change
    a.SetDword("FromFirst", 1);
    a.DeleteValue("Gone");
    a.DeleteSubKey("Nothing");
    // A successful Flush leaves nothing pending.
    ASSERT_EQ(first.Flush(), 0u);
    EXPECT_FALSE(first.HasPendingChanges());

    RegistryStore after(FilePath());
    const RegistryKey key = after.Open("P", false).key;
    // Shared stays 2, because first only set it back to what it had read. Url3 was touched by
    // neither instance and keeps old.
    EXPECT_EQ(key.QueryDword("Shared"), 2u);
    EXPECT_EQ(key.QueryDword("FromFirst"), 1u);
    EXPECT_EQ(key.QueryDword("FromSecond"), 2u);
    EXPECT_EQ(key.QueryDword("Gone"), std::nullopt);
    EXPECT_EQ(key.QueryString("Url3"), "old");
    // Deleting the absent subkey Nothing leaves the subkey list as second made it.
    EXPECT_EQ(key.EnumSubKeyNames(), std::vector<std::string>{"Made By Second"});
    // The first instance now sees the merged file too.
    EXPECT_EQ(a.QueryDword("FromSecond"), 2u);
}

// A plain file stands where the folder should be, so writing fails. The change stays pending and
// still reads back from memory.
TEST_F(RegistryStoreTest, AFailedFlushKeepsTheChangesPending) {
    dir.Write("blocker", "a file where the folder should be");
    RegistryStore store(dir.File("blocker/settings.reg"));
    store.OpenOrCreate("K").key.SetDword("v", 1);
    EXPECT_NE(store.Flush(), 0u);
    EXPECT_TRUE(store.HasPendingChanges());
    EXPECT_EQ(store.Open("K", false).key.QueryDword("v"), 1u);
}

// The variable is saved and restored, so later tests in the process see it unchanged.
TEST(RegistryStorePath, FollowsXdgConfigHome) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(RegistryStore::ConfigFilePath("Tessarin/x.reg"), "/cfg/Tessarin/x.reg");
    setenv("XDG_CONFIG_HOME", "relative", 1);
    // A relative XDG_CONFIG_HOME is not used as the base, so the path must not start with it.
    EXPECT_NE(RegistryStore::ConfigFilePath("x").rfind("relative", 0), 0u);
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

} // namespace
