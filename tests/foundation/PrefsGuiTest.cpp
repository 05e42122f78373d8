#include "foundation/Prefs.h"
#include "harness/TempDir.h"

#include <QGuiApplication>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// With a GUI the map font is the general font's face, not the stand-in.
TEST(PrefsGui, MapFontNameIsTheGuiFont) {
    TempDir dir;
    setenv("TMPDIR", dir.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    CPrefs prefs;
    EXPECT_FALSE(prefs.MapFontName.IsEmpty());
    EXPECT_NE(prefs.MapFontName.Get(), "MS Sans Serif");
}

} // namespace
