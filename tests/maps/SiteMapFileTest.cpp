/*
 * Tests saving CSiteMap objects to site files and opening them again. SaveMap stores a map with
 * chosen style and page-setup values so a reopened map can be compared field by field; Open
 * replaces the world's model and installs the map as both g_theSiteMap and g_theCurrentMap.
 * Hand-built streams from SiteFileBuilder and CObjOStream cover an older version, a root of the
 * wrong class and a missing or foreign style. Failure tests check that a cut, missing or
 * unplaceable file keeps the previous map and model, and that a failed save keeps the old file and
 * leaves no temporary file beside it.
 */
#include "maps/SiteMap.h"

#include "foundation/Error.h"
#include "maps/MapSaveFlags.h"
#include "maps/MapWorkers.h"
#include "site/model/ModelInvariants.h"
#include "site/store/ObjOStream.h"
#include "support/MapWorld.h"
#include "support/ModelFile.h"
#include "support/SiteFileBuilder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Flags SaveMap passes by default; single tests pass narrower combinations of the kSave flags.
constexpr int kDocumentSave = 0x7F;

// Files in folder whose names begin with prefix.
int CountFiles(const fs::path& folder, const std::string& prefix) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.path().filename().string().rfind(prefix, 0) == 0;
    return count;
}

class SiteMapFileTest : public ::testing::Test {
protected:
    // Saves a map of the world's model to name and returns the file's path.
    std::string SaveMap(const std::string& name, int flags = kDocumentSave) {
        const std::string path = world.dir.File(name);
        std::unique_ptr<CSiteMap> map = MapWorld::NewMap();
        // Distinct values for each stored field, compared one by one after the file is opened
        // again.
        map->GetStyle()->titleStyle = 3;
        map->GetStyle()->mapFontName = "DejaVu Serif";
        map->GetPageSetup().scale = 150;
        map->GetPageSetup().devMode = {1, 2, 3};
        map->SetPagesDropped(true);
        map->Save(path, flags, 0);
        return path;
    }

    MapWorld world;
    // Page count before any test step; a refused or failed open must leave the model at this
    // count.
    const int pageCount = world.model.web.GetPageCount();
};

TEST_F(SiteMapFileTest, ASavedMapOpensWithItsModelStyleAndPageSetup) {
    const std::string path = SaveMap("shop.site");
    const std::string model = DescribeModel(world.model.web);
    // A different current map and an empty model, so a successful open has to restore both from
    // the file.
    SetCurrentSiteMap(MapWorld::NewMap());
    world.model.web.Clear();

    CSiteMap* map = CSiteMap::Open(path);
    ASSERT_EQ(map, g_theSiteMap.Get());
    EXPECT_EQ(g_theCurrentMap.Get(), map);
    EXPECT_EQ(DescribeModel(world.model.web), model);
    EXPECT_TRUE(CheckModelInvariants(world.model.web).empty());
    EXPECT_EQ(map->GetClassId(), CTestMapA::kClassId);
    EXPECT_EQ(map->GetStyle()->titleStyle, 3);
    EXPECT_EQ(map->GetStyle()->mapFontName.Get(), "DejaVu Serif");
    EXPECT_EQ(map->GetPageSetup().scale, 150);
    EXPECT_EQ(map->GetPageSetup().devMode, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(map->ArePagesDropped());
    EXPECT_EQ(map->GetHomePage(), world.model.web.GetMainSite()->GetHomePage());
    // Opening the file creates the map's layout exactly once.
    EXPECT_EQ(TestMapSwitches::created, 1);
    // An opened map lives in the folder named after its file.
    const std::string folder = world.dir.File("shop");
    EXPECT_EQ(map->GetBasePath(), path);
    EXPECT_EQ(map->GetMapPagePath(), folder + "/map.htm");
    EXPECT_EQ(map->GetThumbnailsFolder(), folder + "/thumbnails/");
    EXPECT_TRUE(fs::is_directory(folder + "/thumbnails"));
}

TEST_F(SiteMapFileTest, SaveChoosesThePagePathByTheFolderFlag) {
    std::unique_ptr<CSiteMap> map = MapWorld::NewMap();
    // Without kSaveFolderForm the page sits beside the site file with ".htm" for ".site" and the
    // name kept as given.
    map->Save(world.dir.File("my#shop%1.site"), kSaveSiteFile, 0);
    EXPECT_EQ(map->GetMapPagePath(), world.dir.File("my#shop%1.htm"));
    // With the folder flag, '#' and '%' become '_', so my#shop%1.site gives my_shop_1/map.htm,
    // while the base path keeps the original name.
    map->Save(world.dir.File("my#shop%1.site"), kSaveSiteFile | kSaveFolderForm, 0);
    EXPECT_EQ(map->GetMapPagePath(), world.dir.File("my_shop_1") + "/map.htm");
    EXPECT_EQ(map->GetBasePath(), world.dir.File("my#shop%1.site"));
}

TEST_F(SiteMapFileTest, AVersion2MapGetsADefaultPageSetup) {
    SiteFileBuilder file;
    // A version-2 map record, followed by a web record with no pages and a style record.
    file.Add(CTestMapA::kClassId, 2, StreamBody().Ref(2).U8(0).U8(1).Ref(3));
    file.Add(FourCC("CWeb"), 4, StreamBody().U32(0).U32(7).U16(0).Ref(0).Ref(0).U32(0));
    file.Add(CTestStyleA::kClassId, 2, StreamBody().U32(1).U32(0));
    const std::vector<uint8_t> bytes = file.Build();
    const std::string path = world.dir.Write("old.site", std::string(bytes.begin(), bytes.end()));

    CSiteMap* map = CSiteMap::Open(path);
    EXPECT_TRUE(map->ArePagesDropped());
    EXPECT_EQ(map->GetStyle()->titleStyle, 1);
    // The old record holds no page setup, so the scale falls back to kFitToPage; the empty web
    // leaves no home page and no pages.
    EXPECT_EQ(map->GetPageSetup().scale, CPageSetup::kFitToPage);
    EXPECT_EQ(map->GetHomePage(), nullptr);
    EXPECT_EQ(world.model.web.GetPageCount(), 0);
}

TEST_F(SiteMapFileTest, ReadOnlySiteFilesOpen) {
    const std::string path = SaveMap("locked.site");
    // Mode 0444 makes the file read-only; opening needs only read access and restores the same
    // page count.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_NE(CSiteMap::Open(path), nullptr);
    EXPECT_EQ(world.model.web.GetPageCount(), pageCount);
}

TEST_F(SiteMapFileTest, AFailedOpenKeepsTheModelAndTheMap) {
    const std::string path = SaveMap("good.site");
    const std::string bytes = ReadFileBytes(path);
    std::unique_ptr<CSiteMap> current = MapWorld::NewMap();
    CSiteMap* const previous = current.get();
    SetCurrentSiteMap(std::move(current));
    const std::string model = DescribeModel(world.model.web);
    std::vector<const CPage*> pages;
    // Page addresses are kept so the check below can tell whether pages were rebuilt rather than
    // left as they were.
    world.model.web.ForEachPage([&](CPage& page) { pages.push_back(&page); });

    // Checks the same current map, the same model text, the same page objects, intact invariants
    // and the old home page.
    auto expectUnchanged = [&](const std::string& what) {
        EXPECT_EQ(g_theSiteMap.Get(), previous) << what;
        EXPECT_EQ(DescribeModel(world.model.web), model) << what;
        std::vector<const CPage*> now;
        world.model.web.ForEachPage([&](CPage& page) { now.push_back(&page); });
        EXPECT_EQ(now, pages) << what;
        EXPECT_TRUE(CheckModelInvariants(world.model.web).empty()) << what;
        EXPECT_EQ(previous->GetHomePage(), world.home) << what;
    };
    // Cut short anywhere: inside the web, the style, the page setup.
    for (std::size_t size : {bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
        const std::string cut = world.dir.Write("cut.site", bytes.substr(0, size));
        try {
            CSiteMap::Open(cut);
            ADD_FAILURE() << "opened a file cut to " << size;
        } catch (const CReadError& e) {
            // The read error names the cut file, not the good one.
            EXPECT_EQ(e.GetFileName(), cut);
        }
        expectUnchanged("cut to " + std::to_string(size));
    }
    // The file reads, but the map cannot be laid out.
    TestMapSwitches::failCreate = true;
    EXPECT_THROW(CSiteMap::Open(path), CReadError);
    expectUnchanged("failed layout");
    // Missing.
    EXPECT_THROW(CSiteMap::Open(world.dir.File("none.site")), CReadError);
    expectUnchanged("missing");
}

// A map of kind A whose stored style is given, written as the program writes.
std::string WriteMapWithStyle(const std::string& path, std::unique_ptr<CMapStyle> style) {
    CTestMapA map(std::move(style));
    CObjOStream out(FourCC("QORB"), FourCC("Site"));
    // Open is given the map's object count before the single WriteObject call.
    out.Open(path, map.CountObjects());
    out.WriteObject(&map);
    out.Close();
    return path;
}

TEST_F(SiteMapFileTest, StoredReferencesOfTheWrongClassAreRefused) {
    struct Case {
        const char* what;
        std::string path;
    };
    // A file whose only, root object is a page setup and not a map.
    CPageSetup setup;
    CObjOStream out(FourCC("QORB"), FourCC("Site"));
    out.Open(world.dir.File("setup-root.site"), 1);
    out.WriteObject(&setup);
    out.Close();
    const Case cases[] = {
        {"a root that is no map", world.dir.File("setup-root.site")},
        {"no style", WriteMapWithStyle(world.dir.File("no-style.site"), nullptr)},
        {"another kind's style",
         WriteMapWithStyle(world.dir.File("b-style.site"), std::make_unique<CTestStyleB>())},
    };
    for (const Case& c : cases) {
        try {
            CSiteMap::Open(c.path);
            ADD_FAILURE() << c.what;
        } catch (const CReadError& e) {
            EXPECT_EQ(e.GetCode(), ERR_FILE_CORRUPT) << c.what;
            EXPECT_EQ(e.GetFileName(), c.path) << c.what;
        }
        // No map had been made current in this test, so a refused open must leave none.
        EXPECT_EQ(g_theSiteMap.Get(), nullptr) << c.what;
        EXPECT_EQ(world.model.web.GetPageCount(), pageCount) << c.what;
    }
}

TEST_F(SiteMapFileTest, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    const std::string path = SaveMap("keep.site");
    const std::string old = ReadFileBytes(path);
    // 400 pages make the next save larger than the 4096-byte file size limit set below.
    world.GrowTo(400);

    // Into a folder that does not exist.
    const std::string nowhere = world.dir.File("missing/x.site");
    try {
        // The missing folder is reported as a write error naming the full target path, with a
        // non-zero code.
        SaveMap("missing/x.site");
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const CWriteError& e) {
        EXPECT_EQ(e.GetFileName(), nowhere);
        EXPECT_NE(e.GetCode(), 0u);
    }

    // Over a file, on a disk that fills up.
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Ignoring SIGXFSZ makes a write past RLIMIT_FSIZE fail with an error instead of killing the
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = limit;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    try {
        SaveMap("keep.site");
    } catch (const CWriteError& e) {
        failed = true;
        EXPECT_EQ(e.GetFileName(), path);
        EXPECT_NE(e.GetCode(), 0u);
    }
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(failed);
    EXPECT_EQ(ReadFileBytes(path), old);
    // The old keep.site is unchanged and no file whose name starts with "SIT" is left in the
    // folder.
    EXPECT_EQ(CountFiles(world.dir.Path(), "SIT"), 0);

    // A display copy goes on without its site file and leaves none behind.
    std::unique_ptr<CSiteMap> map = MapWorld::NewMap();
    // A temporary save whose site file cannot be written does not throw; nothing is written and no
    // file is registered.
    EXPECT_NO_THROW(map->Save(nowhere, kSaveSiteFile | kSaveTemporary, 0));
    EXPECT_FALSE(fs::exists(nowhere));
    EXPECT_TRUE(world.maps.GetTempFiles().empty());
}

TEST_F(SiteMapFileTest, MapsOpenAndSaveOnWorkers) {
    const std::string path = world.dir.File("worker.site");
    std::unique_ptr<CSiteMap> map = MapWorld::NewMap();
    // Both steps run on worker threads; the opened map still becomes current and the model keeps
    // its pages.
    SaveSiteMapInThread(path, *map);
    CSiteMap* opened = OpenSiteMapInThread(path);
    EXPECT_EQ(opened, g_theSiteMap.Get());
    EXPECT_EQ(world.model.web.GetPageCount(), pageCount);
}

} // namespace
