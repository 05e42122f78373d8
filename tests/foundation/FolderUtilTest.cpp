/*
 * Tests the folder helpers CopyFolderFiles, DeleteFolderContents and CreateFolderFromTemplate on a
 * real temporary tree for each test. Each test builds files and symbolic links through the
 * fixture's TempDir. It then checks the code the helper returned, 0 on success, and the tree left
 * behind. Much of it checks that links are not followed and not copied.
 */
#include "foundation/FolderUtil.h"

#include "harness/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class FolderUtilTest : public ::testing::Test {
protected:
    // These are paths inside the temporary folder. The folders exist only once a test creates them
    // or writes into them.
    std::string Src() const { return dir.File("src"); }
    std::string Dst() const { return dir.File("dst"); }
    TempDir dir;
};

TEST_F(FolderUtilTest, CopyTakesFilesOnlyAndReplaces) {
    fs::create_directories(Src());
    // An empty source still creates the destination and counts as success.
    EXPECT_EQ(CopyFolderFiles(Dst(), Src(), false), 0u); // empty source
    EXPECT_TRUE(fs::is_directory(Dst()));

    dir.Write("src/a.gif", "new a");
    dir.Write("src/b.gif", "b");
    dir.Write("src/sub/c.gif", "c");
    dir.Write("outside.txt", "secret");
    fs::create_symlink(dir.File("outside.txt"), dir.File("src/link.gif"));
    dir.Write("dst/a.gif", "old a");
    // A link in the target is replaced, never written through.
    fs::create_symlink(dir.File("outside.txt"), dir.File("dst/b.gif"));

    // Only regular files at the source's top level are copied. The subfolder and the linked file
    // are skipped, and a.gif overwrites the older copy.
    EXPECT_EQ(CopyFolderFiles(Dst(), Src(), false), 0u);
    EXPECT_EQ(ReadFileBytes(dir.File("dst/a.gif")), "new a");
    EXPECT_FALSE(fs::is_symlink(dir.File("dst/b.gif")));
    EXPECT_EQ(ReadFileBytes(dir.File("dst/b.gif")), "b");
    EXPECT_EQ(ReadFileBytes(dir.File("outside.txt")), "secret");
    EXPECT_FALSE(fs::exists(dir.File("dst/sub")));
    EXPECT_FALSE(fs::exists(dir.File("dst/link.gif")));
    EXPECT_TRUE(fs::exists(dir.File("src/a.gif")));
    // Exactly a.gif and b.gif end up in the destination.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dst()), fs::directory_iterator()), 2);
}

TEST_F(FolderUtilTest, MoveRemovesTheSources) {
    dir.Write("src/a.gif", "a");
    dir.Write("src/b.gif", "b");
    // Passing true moves the files. The source folder stays but is left empty.
    EXPECT_EQ(CopyFolderFiles(Dst(), Src(), true), 0u);
    EXPECT_EQ(ReadFileBytes(dir.File("dst/a.gif")), "a");
    EXPECT_EQ(ReadFileBytes(dir.File("dst/b.gif")), "b");
    EXPECT_TRUE(fs::is_empty(Src()));
}

TEST_F(FolderUtilTest, CopyFailuresAreReported) {
    // A missing source folder gives 2.
    EXPECT_EQ(CopyFolderFiles(Dst(), dir.File("missing"), false), 2u);
    dir.Write("file", "x");
    dir.Write("src/a.gif", "a");
    // The destination cannot be made under a regular file, so the copy reports a nonzero code.
    EXPECT_NE(CopyFolderFiles(dir.File("file/dst"), Src(), false), 0u);
}

TEST_F(FolderUtilTest, DeleteFolderContents) {
    // Empty, relative and root paths, and a path that climbs back with "..", are each refused with
    // 87.
    for (const char* refused : {"", "relative/dir", "/", "/tmp/.."})
        EXPECT_EQ(DeleteFolderContents(refused), 87u) << refused;

    dir.Write("keep/precious.txt", "x");
    dir.Write("tmp/a.htm", "a");
    dir.Write("tmp/sub/deep/b.gif", "b");
    // The link inside the folder is removed itself, and its target stays untouched.
    fs::create_symlink(dir.File("keep"), dir.File("tmp/link"));
    EXPECT_EQ(DeleteFolderContents(dir.File("tmp")), 0u);
    EXPECT_TRUE(fs::is_directory(dir.File("tmp")));
    EXPECT_TRUE(fs::is_empty(dir.File("tmp")));
    EXPECT_TRUE(fs::exists(dir.File("keep/precious.txt"))); // the link was not followed

    // A folder that is itself a link is refused.
    fs::create_symlink(dir.File("keep"), dir.File("linked"));
    for (const std::string& linked : {dir.File("linked"), dir.File("linked") + "/"})
        EXPECT_NE(DeleteFolderContents(linked), 0u) << linked;
    EXPECT_TRUE(fs::exists(dir.File("keep/precious.txt")));
    // A missing folder gives 2, the same code as a missing copy source.
    EXPECT_EQ(DeleteFolderContents(dir.File("missing")), 2u);
}

TEST_F(FolderUtilTest, CreateFolderFromTemplate) {
    dir.Write("template/style.css", "css");
    EXPECT_TRUE(CreateFolderFromTemplate(dir.File("made/deep"), dir.File("template")));
    EXPECT_EQ(ReadFileBytes(dir.File("made/deep/style.css")), "css");
    // A second call on a folder that already exists still succeeds.
    EXPECT_TRUE(CreateFolderFromTemplate(dir.File("made/deep"), dir.File("template")));
    dir.Write("file", "x");
    // A target that is a regular file makes the call fail.
    EXPECT_FALSE(CreateFolderFromTemplate(dir.File("file"), dir.File("template")));
}

} // namespace
