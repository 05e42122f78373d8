/*
 * Tests CPrefs, which reads its settings from a registry-style store when built and writes them
 * back when destroyed. The fixture sets up a program folder, a temporary root, a data folder and a
 * PATH of its own, and installs a file-backed RegistryStore. NewRun reopens that file so a test
 * can act as a later run reading what the previous one wrote, and OnDisk reads the file
 * separately. Prefs built with a site URL use a subkey under Sites. Style and history factories
 * are set per test and reset by the destructor.
 */
#include "foundation/Prefs.h"

#include "foundation/DateTime.h"
#include "harness/TempDir.h"
#include "platform/SystemError.h"
#include "support/ScopedEnv.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A program folder, a temporary folder, a user data folder and a PATH of
// our own, with the store in a file that each "run" opens again.
class PrefsTest : public ::testing::Test {
protected:
    // Creates the map and export template folders, then points the data root at the program folder
    // before opening the store.
    PrefsTest() {
        fs::create_directories(Program("Templates/Maps"));
        fs::create_directories(Program("Exports/Maps"));
        fs::create_directories(dir.Path() / "tmp");
        fs::create_directories(dir.Path() / "bin");
        SetDataRoot(Program(""));
        NewRun();
    }
    // The body runs before the members are destroyed, so the global stops pointing at `store`
    // before that store is freed. Resetting the data root and factories keeps later tests from
    // seeing this test's values.
    ~PrefsTest() override {
        g_theRegistry.Install(nullptr);
        SetDataRoot("");
        CPrefs::SetStyleFactory(nullptr);
        CPrefs::SetHistoryFactory(nullptr);
    }

    std::string Program(const std::string& relative) const {
        return (dir.Path() / "program" / relative).string();
    }
    std::string TempRoot() const { return (dir.Path() / "tmp").string(); }
    // What another process would find in the store's file now.
    std::unique_ptr<RegistryStore> OnDisk() const {
        return std::make_unique<RegistryStore>(dir.File("Tessarin/Zelvaro.reg"));
    }
    void NewRun() {
        // Uninstalls first, so the global does not hold the store that the next line replaces.
        g_theRegistry.Install(nullptr);
        store = OnDisk();
        g_theRegistry.Install(store.get());
    }
    RegistryKey Key(const std::string& subPath = "") {
        // OpenOrCreate makes any missing keys along the path; subPath must start with the
        // backslash separator.
        return store->OpenOrCreate(std::string(CPrefs::kKeyName) + subPath).key;
    }
    void AddTool(const std::string& name) {
        const std::string path = (dir.Path() / "bin" / name).string();
        dir.Write("bin/" + name, "#!/bin/sh\n");
        ::chmod(path.c_str(), 0755);
    }

    // Members are built in declaration order, so dir exists before the environment values built
    // from it. All of them are set before the constructor body opens the store.
    TempDir dir;
    ScopedEnv tmp{"TMPDIR", (dir.Path() / "tmp").c_str()};
    ScopedEnv data{"XDG_DATA_HOME", (dir.Path() / "data").c_str()};
    ScopedEnv path{"PATH", (dir.Path() / "bin").c_str()};
    std::unique_ptr<RegistryStore> store;
};

TEST_F(PrefsTest, AFirstRunHasTheDefaultsAndIsWrittenAtExit) {
    std::string tempFolder;
    {
        CPrefs prefs;
        EXPECT_EQ(prefs.TimesRun, 1);
        EXPECT_EQ(prefs.PageTimeout, 60000);
        EXPECT_EQ(prefs.CrawlDepth, 0x7FFFFFFE);
        EXPECT_EQ(prefs.DefaultStyle, 1);
        EXPECT_EQ(prefs.TipFlags, -1);
        EXPECT_EQ(prefs.MaxPageCount, 15127);
        EXPECT_EQ(prefs.MapExtension.Get(), ".htm");
        EXPECT_EQ(prefs.MapFontName.Get(), "MS Sans Serif") << "no GUI in this test";
        // No ToolCandidates.txt exists here, so both tool slots stay empty.
        EXPECT_EQ(prefs.ToolPaths.GetEntries(), (std::vector<std::string>{"", ""}));
        EXPECT_EQ(prefs.AcceptTypes.GetEntries(),
                  (std::vector<std::string>{"text/*", "image/*", "application/pdf"}));
        EXPECT_EQ(prefs.CustomColors.GetColors()[4], 0x999999u);
        EXPECT_EQ(prefs.CustomColors.GetColors()[7], 0xFFFFFFu);
        EXPECT_EQ(prefs.GetSmallWords(), "at the of or to and in it &");
        EXPECT_EQ(prefs.GetBrowserFontSize(), 3);
        EXPECT_EQ(prefs.GetHelpFolder(), Program("Help/"));
        EXPECT_EQ(prefs.GetWelcomePage(), Program("Help/App/welcome.htm"));
        EXPECT_EQ(prefs.HomePage.Get(), "file://" + Program("Help/App/welcome.htm"));
        EXPECT_EQ(prefs.GetRuleUpdateFile(), Program("Rules/current.ruleset"));
        EXPECT_EQ(prefs.GetUserRulesFolder(),
                  (dir.Path() / "data/Tessarin/Zelvaro/Rules/").string());
        EXPECT_TRUE(fs::is_directory(prefs.GetUserSchemasFolder()));
        tempFolder = prefs.GetTempFolder();
        // The run's folder is "Zelvaro" plus the process id, under TMPDIR.
        EXPECT_EQ(tempFolder, TempRoot() + "/Zelvaro" + std::to_string(::getpid()) + "/");
        EXPECT_EQ(prefs.GetThumbnailsFolder(), tempFolder + "Thumbnails/");
        EXPECT_TRUE(fs::is_directory(prefs.GetThumbnailsFolder()));
    }
    // Destroying the prefs removes the run's folder and writes the settings to the file.
    EXPECT_FALSE(fs::exists(tempFolder));
    const auto disk = OnDisk();
    const RegistryKey key = disk->Open(CPrefs::kKeyName, false).key;
    EXPECT_EQ(key.QueryDword("TimesRun"), 1u);
    EXPECT_EQ(key.QueryDword("PageTimeout"), 60000u);
    // Limits read from the store are not written back, and the default home page is not stored.
    EXPECT_EQ(key.QueryDword("MaxPageCount"), std::nullopt) << "read only";
    EXPECT_EQ(key.QueryString("HomePage"), std::nullopt);
    EXPECT_TRUE(key.QueryString("LastWrite")->ends_with(" GMT"));
    EXPECT_EQ(key.OpenSubKey("XSL Templates", false).error, sys::kFileNotFound);
    EXPECT_EQ(key.OpenSubKey("Accept Types", false).key.QueryString("Mime3"), "application/pdf");

    // Reopening the file acts as a second run, so TimesRun counts up to 2.
    NewRun();
    CPrefs second;
    EXPECT_EQ(second.TimesRun, 2);
}

TEST_F(PrefsTest, ThePreviousVersionIsCopiedAtOnceSoACrashCannotLoseIt) {
    const RegistryKey old = store->OpenOrCreate(CPrefs::kPreviousKeyName).key;
    old.SetDword("PageDelay", 250);
    old.SetDword("TimesRun", 7);
    old.CreateSubKey("Recent URL List").key.SetString("Url1", "http://old.test/");
    old.CreateSubKey("Sites\\http___old.test_").key.SetDword("PageDelay", 9);
    store->Flush();
    NewRun();
    {
        CPrefs prefs;
        EXPECT_EQ(prefs.PageDelay, 250);
        // The copied count of 7 plus this run gives 8.
        EXPECT_EQ(prefs.TimesRun, 8);
        prefs.SetWriteBack(false); // the run ends without writing
    }
    // The next run still finds the copied values and subkeys although write-back was off, so the
    // copy was saved while the prefs were being built.
    NewRun();
    CPrefs again;
    EXPECT_EQ(again.PageDelay, 250);
    EXPECT_EQ(again.RecentUrlList.GetEntries(), std::vector<std::string>{"http://old.test/"});
    CPrefs site("http://old.test/");
    EXPECT_EQ(site.PageDelay, 9);
    EXPECT_EQ(store->Open(CPrefs::kPreviousKeyName, false).key.QueryDword("TimesRun"), 7u)
        << "the previous version's key is only read";
}

TEST_F(PrefsTest, SiteSettingsLiveInTheirOwnSubKey) {
    Key("\\SITES\\HTTP___WWW.SHOP.TEST_A_B").SetDword("PageDelay", 5);
    Key().SetDword("PageDelay", 1);
    // Installs new application prefs as g_thePrefs. owner deletes them at the end, and the site
    // prefs share their temporary folder.
    CGlobalInstall<CPrefs> global(g_thePrefs, *new CPrefs);
    std::unique_ptr<CPrefs> owner(g_thePrefs.Get());
    const std::string tempFolder = g_thePrefs->GetTempFolder();
    {
        CPrefs site("http://www.shop.test/a\\b");
        EXPECT_FALSE(site.IsApplicationWide());
        EXPECT_EQ(site.PageDelay, 5);
        // The site counts its own runs from 1.
        EXPECT_EQ(site.TimesRun, 1);
        EXPECT_EQ(site.GetTempFolder(), tempFolder);
        site.PageDelay = 6;
    }
    EXPECT_TRUE(fs::is_directory(tempFolder)) << "a site never touches the run's folder";
    const RegistryKey siteKey =
        store->Open(std::string(CPrefs::kKeyName) + "\\Sites\\http___www.shop.test_a_b", false).key;
    EXPECT_EQ(siteKey.QueryDword("PageDelay"), 6u);
    EXPECT_EQ(siteKey.QueryDword("TimesRun"), 1u);
    {
        // An empty name still makes site prefs, not application prefs.
        CPrefs nameless("");
        nameless.PageDelay = 99;
    }
    EXPECT_EQ(Key().QueryDword("PageDelay"), 1u)
        << "a site without a name keeps off the application's key";
}

TEST_F(PrefsTest, DefaultStyleOutsideTheKnownStylesBecomesIsometric) {
    dir.Write("program/Templates/Maps/Only.xsl", "");
    struct Case {
        int stored;
        int expected;
    } cases[] = {{0, 0}, {6, 6}, {7, 2}, {-1, 2}, {-10, 2}, {99, 2}, {100, 100}, {101, 2}};
    for (const auto& c : cases) {
        Key().SetDword("DefaultStyle", static_cast<uint32_t>(c.stored));
        CPrefs prefs;
        EXPECT_EQ(prefs.DefaultStyle, c.expected) << c.stored;
        prefs.SetWriteBack(false);
    }
}

TEST_F(PrefsTest, TemplatesAreListedInNameOrderWithoutBetaNames) {
    // Only .xsl and .xslt files count, whatever the case of the extension; "a Beta.xsl" is dropped
    // but "Beta.x.xsl" stays. The folder named folder.xsl is skipped, and the list is sorted
    // without regard to case. The export list keeps "e Beta.xsl".
    for (const char* name : {"b.xsl", "Zeta.XSLT", "a Beta.xsl", "Beta.x.xsl", "c.xml", "A.xsl"})
        dir.Write(std::string("program/Templates/Maps/") + name, "");
    fs::create_directories(Program("Templates/Maps/folder.xsl"));
    dir.Write("program/Exports/Maps/e Beta.xsl", "");
    CPrefs prefs;
    EXPECT_EQ(prefs.XslTemplates.GetEntries(),
              (std::vector<std::string>{"A.xsl", "b.xsl", "Beta.x.xsl", "Zeta.XSLT"}));
    EXPECT_EQ(prefs.XslExportTemplates.GetEntries(), std::vector<std::string>{"e Beta.xsl"});
}

TEST_F(PrefsTest, ExitKeepsRestartValuesAndTheRunsFolderOnlyWhenAsked) {
    for (const bool keep : {false, true}) {
        std::string tempFolder;
        {
            CPrefs prefs;
            prefs.RestartUrl = "http://shown.test/";
            prefs.RestartSiteFile = "/maps/a.site";
            prefs.RestartStateFile = prefs.GetTempFolder() + "state.site";
            // Cuts the temporary path down to the part below dir, since dir.Write takes a relative
            // path.
            dir.Write(prefs.GetTempFolder().substr(dir.Path().string().size() + 1) + "state.site",
                      "x");
            tempFolder = prefs.GetTempFolder();
            prefs.m_bKeepRestartState = keep;
        }
        const auto disk = OnDisk();
        const RegistryKey key = disk->Open(CPrefs::kKeyName, false).key;
        EXPECT_EQ(key.QueryString("RestartUrl"), keep ? "http://shown.test/" : "") << keep;
        EXPECT_EQ(key.QueryString("RestartSiteFile"), keep ? "/maps/a.site" : "") << keep;
        // When keep is false the restart values are cleared and the state file goes with the run's
        // folder; when true both stay.
        EXPECT_EQ(fs::exists(tempFolder + "state.site"), keep) << keep;
        // Starts a fresh run so the next pass does not read this pass's prefs.
        NewRun();
    }
}

TEST_F(PrefsTest, EmptyToolsAreFilledFromTheCandidatesAndWrittenAtOnce) {
    // Each candidate line gives a slot number and then a tool name, and "#" lines are skipped.
    // Slot 0 finds no installed tool. Slot 1 skips missing-editor, takes kate and does not reach
    // gedit.
    dir.Write("program/Templates/ToolCandidates.txt",
              "# comment\n0 no-such-editor\n1 missing-editor\n1 kate\n1 gedit\n");
    AddTool("kate");
    AddTool("gedit");
    {
        CPrefs prefs;
        const std::string kate = (dir.Path() / "bin/kate").string();
        EXPECT_EQ(prefs.ToolPaths.GetEntries(), (std::vector<std::string>{"", kate}));
        // A separate store reads the filled path while the prefs are still alive, so it was
        // written at once.
        const auto disk = OnDisk();
        const RegistryKey tools =
            disk->Open(std::string(CPrefs::kKeyName) + "\\Tool Paths", false).key;
        EXPECT_EQ(tools.QueryString("Tool1"), "");
        EXPECT_EQ(tools.QueryString("Tool2"), kate);
        // A path chosen by the user replaces the filled one and is not filled again in the next
        // run.
        prefs.ToolPaths.SetPrefsListItem(1, "/opt/mine");
    }
    NewRun();
    CPrefs again;
    EXPECT_EQ(*again.ToolPaths.GetPrefsListItem(1), "/opt/mine") << "a chosen tool stays";
}

TEST_F(PrefsTest, AShortToolListIsPaddedAndReadOnlyLimitsAreNeverWritten) {
    // One stored tool is padded to two slots. MaxPageCount is read as 500, and the change to 600
    // is not written back.
    Key("\\Tool Paths").SetString("Tool1", "/usr/bin/html");
    Key().SetDword("MaxPageCount", 500);
    {
        CPrefs prefs;
        EXPECT_EQ(prefs.ToolPaths.GetEntries(), (std::vector<std::string>{"/usr/bin/html", ""}));
        EXPECT_EQ(prefs.MaxPageCount, 500);
        prefs.MaxPageCount = 600;
    }
    const auto disk = OnDisk();
    EXPECT_EQ(disk->Open(CPrefs::kKeyName, false).key.QueryDword("MaxPageCount"), 500u);
}

// A style and a history that keep one value each under the settings key.
struct FakeStyle : IPrefsStyle {
    // A style whose settings are a single titleStyle value.
    explicit FakeStyle(int styleId) : id(styleId) {}
    int GetStyleId() const override { return id; }
    void LoadSettings(const RegistryKey& key) override { titleStyle.Read(key); }
    void SaveSettings(const RegistryKey& key) override { titleStyle.Write(key); }
    int id;
    CPrefsLong titleStyle{"titleStyle", 0};
};
std::unique_ptr<IPrefsStyle> MakeFakeStyle(int id) { return std::make_unique<FakeStyle>(id); }

// A history that keeps only the Benchmarks string.
struct FakeHistory : IPrefsHistory {
    void LoadPrefs(const RegistryKey& key) override { text.Read(key); }
    void SavePrefs(const RegistryKey& key) override { text.Write(key); }
    CPrefsUtfStr text{"Benchmarks"};
};
std::unique_ptr<IPrefsHistory> MakeFakeHistory() { return std::make_unique<FakeHistory>(); }

TEST_F(PrefsTest, TheStyleAndHistoryKeepTheirValuesUnderTheSettingsKey) {
    // The factories are static, so the fixture destructor resets them.
    CPrefs::SetStyleFactory(MakeFakeStyle);
    CPrefs::SetHistoryFactory(MakeFakeHistory);
    Key().SetDword("DefaultStyle", 4);
    Key().SetDword("titleStyle", 3);
    Key().SetString("Benchmarks", "<benchmarks/>");
    {
        CPrefs prefs;
        // The application prefs build their current style with the stored id 4 and load its
        // settings from the same key.
        auto* style = static_cast<FakeStyle*>(prefs.GetCurrentStyle());
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->id, 4);
        EXPECT_EQ(style->titleStyle, 3);
        EXPECT_EQ(static_cast<FakeHistory*>(prefs.GetBenchmarks())->text.Get(), "<benchmarks/>");

        auto chosen = std::make_unique<FakeStyle>(5);
        chosen->titleStyle = 1;
        // SetDefaultStyle takes ownership and sets DefaultStyle to the new style's id. Its
        // titleStyle of 1 is saved at exit.
        prefs.SetDefaultStyle(std::move(chosen));
        EXPECT_EQ(prefs.DefaultStyle, 5);
        static_cast<FakeHistory*>(prefs.GetBenchmarks())->text =
            "<benchmarks><recent/></benchmarks>";

        CPrefs site("http://a.test/");
        EXPECT_EQ(site.GetCurrentStyle(), nullptr) << "only the application has a current style";
        EXPECT_NE(site.GetBenchmarks(), nullptr);
        // Site prefs get a history but no current style.
        site.SetWriteBack(false);
    }
    const auto disk = OnDisk();
    const RegistryKey key = disk->Open(CPrefs::kKeyName, false).key;
    EXPECT_EQ(key.QueryDword("DefaultStyle"), 5u);
    EXPECT_EQ(key.QueryDword("titleStyle"), 1u);
    EXPECT_EQ(key.QueryString("Benchmarks"), "<benchmarks><recent/></benchmarks>");
}

TEST_F(PrefsTest, WithoutAStoreTheStyleAndDefaultsAreStillMade) {
    CPrefs::SetStyleFactory(MakeFakeStyle);
    g_theRegistry.Install(nullptr);
    Key().SetDword("DefaultStyle", 3); // in a store the settings cannot reach
    CPrefs prefs;
    ASSERT_NE(prefs.GetCurrentStyle(), nullptr);
    // No store is reachable, so the defaults apply and the style is built with id 1.
    EXPECT_EQ(prefs.GetCurrentStyle()->GetStyleId(), 1);
    EXPECT_EQ(prefs.AcceptTypes.GetCount(), 3u);
    EXPECT_EQ(prefs.GetRulePriority("Markup"), 6);
}

TEST_F(PrefsTest, MimeTypesRulePrioritiesAndTheNewPageCutoff) {
    Key().SetDword("Markup-Priority", 3);
    CPrefs prefs;
    // Priority names ignore case: "Markup-Priority" is found through "markup".
    EXPECT_EQ(prefs.GetRulePriority("markup"), 3);
    EXPECT_EQ(prefs.GetRulePriority("Script"), CPrefs::kDefaultRulePriority);

    struct Case {
        const char* type;
        bool accepted;
    } cases[] = {{"text/*", true},
                 {"application/pdf; x=1", true},
                 {"text/html", true},
                 {"Text/HTML; charset=x", true},
                 {"image/svg+xml", true},
                 {"text/", false},
                 {"textual/html", false},
                 {"application/zip", false},
                 {"", false},
                 {" image/png ; x=1", true}};
    for (const auto& c : cases)
        EXPECT_EQ(prefs.IsAcceptedMimeType(c.type), c.accepted) << c.type;
    prefs.AcceptTypes.SetEntries({"text/html"});
    // With only text/html in the list, parameters are still ignored.
    EXPECT_TRUE(prefs.IsAcceptedMimeType("text/html; charset=x"));

    const uint64_t before = GetCurrentFileTime();
    prefs.NewPageDays = 0;
    // The cutoff is now minus NewPageDays days. For 14 days it falls between before − 14 days and
    // before − 13 days + 1. Zero or negative days give now or later, and 0x7FFFFFFF days gives 0.
    EXPECT_GE(prefs.GetNewPageCutoff(), before);
    prefs.NewPageDays = 14;
    EXPECT_LE(prefs.GetNewPageCutoff(),
              before + 1 - 14 * kFileTimeUnitsPerDay + kFileTimeUnitsPerDay);
    EXPECT_GE(prefs.GetNewPageCutoff(), before - 14 * kFileTimeUnitsPerDay);
    prefs.NewPageDays = 0x7FFFFFFF;
    EXPECT_EQ(prefs.GetNewPageCutoff(), 0u);
    prefs.NewPageDays = -5;
    EXPECT_GE(prefs.GetNewPageCutoff(), before);
}

TEST_F(PrefsTest, DefaultDirFallsBackToDocumentsAndFollowsChosenFiles) {
    Key().SetString("DefaultDir", (dir.Path() / "deleted").string());
    ScopedEnv home("HOME", dir.Path().c_str());
    CPrefs prefs;
    // A stored folder that no longer exists is replaced with a non-empty folder, found through the
    // HOME set above.
    EXPECT_NE(prefs.DefaultDir.Get(), (dir.Path() / "deleted").string());
    EXPECT_FALSE(prefs.DefaultDir.IsEmpty());
    dir.Write("maps/a.site", "");
    // Saving a file keeps its folder, and saving a folder keeps the folder itself.
    prefs.SaveCurrentDir(dir.File("maps/a.site"));
    EXPECT_EQ(prefs.DefaultDir.Get(), dir.File("maps"));
    prefs.SaveCurrentDir(dir.File("maps"));
    EXPECT_EQ(prefs.DefaultDir.Get(), dir.File("maps"));
}

TEST(RunTempFolder, IsPrivateAndNeverFollowsWhatItFindsThere) {
    TempDir dir;
    const std::string root = dir.Path().string();
    const std::string expected = root + "/Zelvaro1234/";
    auto modeOf = [](const std::string& p) { return fs::status(p).permissions() & fs::perms::all; };

    // The result is root + "/Zelvaro" + pid + "/", created with mode 0700.
    EXPECT_EQ(MakeRunTempFolder(root, 1234), expected);
    EXPECT_EQ(modeOf(expected), fs::perms::owner_all);

    dir.Write("Zelvaro1234/stale/old.htm", "left by a crashed run");
    // Opens the permissions wide so the next call must set them back to owner only.
    fs::permissions(expected, fs::perms::all);
    EXPECT_EQ(MakeRunTempFolder(root, 1234), expected);
    EXPECT_TRUE(fs::is_empty(expected));
    EXPECT_EQ(modeOf(expected), fs::perms::owner_all);

    fs::remove(expected);
    dir.Write("target/keep.txt", "not ours to delete");
    fs::create_directory_symlink(dir.Path() / "target", dir.Path() / "Zelvaro1234");
    // A link found at that name is replaced by a real folder, and the link's target keeps its
    // file.
    EXPECT_EQ(MakeRunTempFolder(root, 1234), expected);
    EXPECT_FALSE(fs::is_symlink(dir.Path() / "Zelvaro1234"));
    EXPECT_TRUE(fs::exists(dir.Path() / "target/keep.txt"));

    fs::remove(expected);
    dir.Write("Zelvaro1234", "a file");
    EXPECT_EQ(MakeRunTempFolder(root, 1234), expected);
    EXPECT_TRUE(fs::is_directory(expected));

    // A root that does not exist gives an empty string.
    EXPECT_EQ(MakeRunTempFolder(root + "/missing", 1), "");
}

} // namespace

namespace {

// The data laid beside the test executable is the program's own.
TEST(PrefsData, TheShippedFilesAreWhereTheSettingsLook) {
    TempDir dir;
    ScopedEnv data("XDG_DATA_HOME", dir.Path().c_str());
    // With XDG_DATA_HOME pointed at an empty folder, the data root is still ZELVARO_DATA_ROOT.
    EXPECT_EQ(GetDataRoot(), std::string(ZELVARO_DATA_ROOT) + "/");
    const CPrefsFolders folders = CPrefsFolders::Compute();
    EXPECT_TRUE(fs::is_regular_file(folders.welcomePage));
    EXPECT_TRUE(fs::is_regular_file(folders.helpFile));
    const auto candidates = ReadToolCandidates(folders.templates + "ToolCandidates.txt");
    // Both tool slots have at least one candidate in the shipped list.
    EXPECT_FALSE(candidates[0].empty());
    EXPECT_FALSE(candidates[1].empty());
}

} // namespace
