/*
 * Tests two free functions of the document layer, each driven row by row from a table with the
 * inputs in the failure trace. The first is the file name proposed by Save As, taken from the
 * current path or, without one, from the page title. The second is the rule that decides which
 * document commands are enabled. That rule depends on the app state, whether the map is built,
 * whether a map exists, the traverse mode and whether an address is set.
 */
#include "shell/MapDoc.h"
#include "foundation/AppHost.h"

#include <gtest/gtest.h>

namespace {

// With no path, each character that cannot be in a file name becomes a blank. Blank runs merge,
// the ends are trimmed, leading dots and an existing extension go, letters outside ASCII stay and
// .site is added; an empty result gives Untitled. With a path, only its file name is used, with
// its extension set to .site whatever the title.
TEST(MapDocTest, SaveAsProposesANameThatIsAVisibleFile) {
    const struct {
        const char* path;
        const char* title;
        const char* expected;
    } cases[] = {
        {"", "A:B*C", "A B C.site"},
        {"", "Home\x01\x1f Page", "Home Page.site"},
        {"", "  Welcome  ", "Welcome.site"},
        {"", "report.html", "report.site"},
        {"", "", "Untitled.site"},
        {"", " ... ", "Untitled.site"}, // only dots and blanks: never ".site"
        {"", "..hidden.htm", "hidden.site"},
        {"", "\x02\x03", "Untitled.site"},
        {"", "Caf\xc3\xa9 \xe2\x80\x94 Men\xc3\xbc", "Caf\xc3\xa9 \xe2\x80\x94 Men\xc3\xbc.site"},
        {"", "a\"b<c>d?e|f\\g/h", "a b c d e f g h.site"},
        {"/srv/maps/shop.site", "ignored", "shop.site"},
        {"/srv/maps/old.sit", "", "old.site"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(ProposeSaveName(c.path, c.title), c.expected);
    }
}

// In these rows, any state but idle disables every group. New follows the address flag, even on an
// unbuilt map. Save and its group need a built map and a mode other than none. Update and style
// need all of built, map, main-site mode and address. Find needs only a built map, and schedule
// only the idle state.
TEST(MapDocTest, CommandsFollowTheirEnableRules) {
    const auto context = [](int state, bool built, bool map, TraverseMode mode, bool address) {
        DocCommandContext c;
        c.state = state;
        c.built = built;
        c.map = map;
        c.mode = mode;
        c.address = address;
        return c;
    };
    const struct {
        DocCommandContext context;
        bool newMap, save, update, find, schedule;
    } cases[] = {
        {context(kAppIdle, true, true, kModeMainSite, true), true, true, true, true, true},
        {context(kAppCrawling, true, true, kModeMainSite, true), false, false, false, false, false},
        {context(kAppBusy, true, true, kModeMainSite, true), false, false, false, false, false},
        {context(kAppIdle, false, true, kModeMainSite, true), true, false, false, false, true},
        {context(kAppIdle, true, false, kModeMainSite, false), false, false, false, true, true},
        {context(kAppIdle, true, true, kModeStartPage, false), false, true, false, true, true},
        {context(kAppIdle, true, true, kModeNone, false), false, false, false, true, true},
        {context(kAppIdle, true, true, kModeAllSites, false), false, true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "state " << c.context.state << " built " << c.context.built << " map "
                     << c.context.map << " mode " << c.context.mode);
        EXPECT_EQ(IsDocCommandEnabled(ID_FILE_NEW, c.context), c.newMap);
        for (unsigned id :
             {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_EXPORT, ID_FILE_PUBLISH, ID_MAP_PROPERTIES})
            EXPECT_EQ(IsDocCommandEnabled(id, c.context), c.save) << id;
        for (unsigned id : {ID_MAP_UPDATE, ID_MAP_STYLE})
            EXPECT_EQ(IsDocCommandEnabled(id, c.context), c.update) << id;
        EXPECT_EQ(IsDocCommandEnabled(ID_FIND_PAGE, c.context), c.find);
        EXPECT_EQ(IsDocCommandEnabled(ID_VIEW_SCHEDULE, c.context), c.schedule);
    }
    // An id outside the handled set reports disabled even in the context that enables everything
    // else.
    EXPECT_FALSE(IsDocCommandEnabled(12345, context(kAppIdle, true, true, kModeMainSite, true)));
}

} // namespace
