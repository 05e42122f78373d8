/*
 * Table-driven tests of path string helpers. ReplaceExtension swaps or adds the extension of the
 * last path part. GetFolderOfPath and GetFileNameOfPath split a path at its last slash, and the
 * folder keeps that slash.
 */
#include "foundation/PathUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(PathUtilTest, ReplaceExtension) {
    struct Case {
        const char* path;
        const char* extension;
        const char* expected;
    };
    const Case cases[] = {
        {"/maps/Map3.htm", ".html", "/maps/Map3.html"},
        {"/a.b/c", ".htm", "/a.b/c.htm"}, // a dot in a folder is no extension
        {"x.tar.gz", ".htm", "x.tar.htm"},
        {"/maps/Map3.htm", "png", "/maps/Map3.png"},
        {"/home/u/.hidden", ".htm", "/home/u/.hidden.htm"},
        {"name.", ".htm", "name.htm"},
        {"/maps/Map3.htm", "", "/maps/Map3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceExtension(c.path, c.extension), c.expected) << c.path;
}

TEST(PathUtilTest, FileNameAndFolder) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        {"/tmp/Zelvaro12/Map1.htm", "/tmp/Zelvaro12/", "Map1.htm"},
        {"Map1.htm", "", "Map1.htm"},
        {"/tmp/dir/", "/tmp/dir/", ""},
        {"/", "/", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFolderOfPath(c.path), c.folder) << c.path;
        EXPECT_EQ(GetFileNameOfPath(c.path), c.name) << c.path;
    }
}

} // namespace
