// What the browser pane decides without the engine: its status texts, the
// feed test, the zoom steps, its wait codes, when a document is complete,
// which pages it can show and which pages may call into the program.
#include "shell/BrowserPaneRules.h"
#include "shell/FullPageTypes.h"
#include "shell/PaneLoadTracker.h"
#include "shell/TrustedPages.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// An empty status during a load reads as opening, "DONE" during a load reads as checking, and any
// other text, such as an address, is shown as given; with no load running the text passes through,
// including the empty one.
TEST(BrowserPaneRulesTest, StatusAndProgressTexts) {
    EXPECT_EQ(PaneStatusText("", true), "Opening page...");
    EXPECT_EQ(PaneStatusText("DONE", true), "Checking page...");
    EXPECT_EQ(PaneStatusText("done", false), "done");
    EXPECT_EQ(PaneStatusText("", false), "");
    EXPECT_EQ(PaneStatusText("http://a/", true), "http://a/");

    // The percentage is taken only when the total is positive and the count does not exceed it.
    // For example, 50 of 200 gives 25%, while a total of 0 or 300 of 200 falls back to a byte
    // count. A count of -1 means nothing is downloading, which gives "Done" when the flag is false
    // and the idle text when it is true.
    EXPECT_EQ(PaneProgressText(50, 200, false, "idle"), "25% complete");
    EXPECT_EQ(PaneProgressText(200, 200, true, "idle"), "100% complete");
    EXPECT_EQ(PaneProgressText(5000, 0, false, "idle"), "5000 bytes loaded");
    EXPECT_EQ(PaneProgressText(300, 200, false, "idle"), "300 bytes loaded");
    EXPECT_EQ(PaneProgressText(-1, 0, false, "idle"), "Done");
    EXPECT_EQ(PaneProgressText(-1, 0, true, "idle"), "idle");
    // A 300-character idle text comes back cut to 255 characters.
    EXPECT_EQ(PaneProgressText(-1, 0, true, std::string(300, 'x')).size(), 255u);
    // No overflow on the way to the percentage.
    EXPECT_EQ(PaneProgressText(2'000'000'000, 2'000'000'000, false, ""), "100% complete");
}

// Positions holds one entry for each of the four closing tags, with -1 meaning not found. A tag
// found past the first character, at 12 or 1, marks a feed, but one at 0 does not. With no tag
// found the type decides: "text/xml", "XML Document" and "application/atom+xml" count, but
// "Text/XML" does not, so the match is case-sensitive.
TEST(BrowserPaneRulesTest, FeedsByClosingTagAfterTheFirstCharacterOrByXmlType) {
    struct Case {
        std::vector<int> positions;
        const char* type;
        bool feed;
    } cases[] = {
        {{-1, 12, -1, -1}, "text/html", true},    {{0, -1, -1, -1}, "text/html", false},
        {{-1, -1, -1, -1}, "text/html", false},   {{-1, -1, -1, -1}, "text/xml", true},
        {{-1, -1, -1, -1}, "XML Document", true}, {{-1, -1, -1, -1}, "application/atom+xml", true},
        {{-1, -1, -1, -1}, "Text/XML", false},    {{-1, -1, -1, 1}, "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFeedDocument(c.positions, c.type), c.feed) << c.type;
    // Each case row above holds four positions to match this count.
    EXPECT_EQ(FeedClosingTags().size(), 4u);
}

// One step moves the zoom by 10 either way. Stepping down from 30 lands on kZoomMin, and a step
// beyond either bound leaves the zoom at that bound.
TEST(BrowserPaneRulesTest, ZoomStepsStayWithinTheEnginesRange) {
    EXPECT_EQ(StepZoom(100, 1), 110);
    EXPECT_EQ(StepZoom(100, -1), 90);
    EXPECT_EQ(StepZoom(30, -1), kZoomMin);
    EXPECT_EQ(StepZoom(kZoomMin, -1), kZoomMin);
    EXPECT_EQ(StepZoom(kZoomMax, 1), kZoomMax);
}

// Only a completed wait gives 0. A timeout and a stop give the same code as each other, chosen by
// the flag alone: 258 when true, 128 when false.
TEST(BrowserPaneRulesTest, WaitCodes) {
    EXPECT_EQ(WaitBusyCode(PaneWait::kCompleted, true), 0);
    EXPECT_EQ(WaitBusyCode(PaneWait::kTimedOut, true), 258);
    EXPECT_EQ(WaitBusyCode(PaneWait::kTimedOut, false), 128);
    EXPECT_EQ(WaitBusyCode(PaneWait::kStopped, true), 258);
    EXPECT_EQ(WaitBusyCode(PaneWait::kStopped, false), 128);
}

// Before any navigation the tracker counts as complete, and Navigate makes it incomplete.
TEST(PaneLoadTrackerTest, OnlyALoadStartedAfterTheNavigationCompletesIt) {
    const QUrl a("http://a/"), b("http://b/"), c("http://c/");
    CPaneLoadTracker loads;
    EXPECT_TRUE(loads.IsComplete());
    loads.Navigate(a);
    loads.Started(a);
    EXPECT_FALSE(loads.IsComplete());

    // A replaces a while it loads: a's late end, before or after b starts,
    // leaves b's wait running.
    loads.Navigate(b);
    // Finished returns whether the wait ended. The replaced address finishing does not end it,
    // whether or not its load started again.
    EXPECT_FALSE(loads.Finished(a));
    loads.Started(a);
    EXPECT_FALSE(loads.Finished(a));
    loads.Started(b);
    EXPECT_FALSE(loads.Finished(a));
    EXPECT_FALSE(loads.IsComplete());
    // A redirect ends b at another address.
    EXPECT_TRUE(loads.Finished(c));
    EXPECT_TRUE(loads.IsComplete());

    // Loading the shown address again waits for the new load.
    loads.Navigate(c);
    // Navigating to the address just shown still resets completion.
    EXPECT_FALSE(loads.IsComplete());
    loads.Started(c);
    EXPECT_TRUE(loads.Finished(c));

    // A link the user follows makes the document incomplete until it loads.
    loads.Requested();
    // Requested makes the tracker incomplete without naming an address, and the next load that
    // starts and finishes ends it, whatever its address.
    EXPECT_FALSE(loads.IsComplete());
    loads.Started(a);
    EXPECT_TRUE(loads.Finished(a));
}

// The files are written into a temporary folder that lives as long as the fixture. Accepted is the
// program's list of types handed to CanShowFullPageOf.
class FullPageTest : public testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (fs::path(dir.path().toStdString()) / name).string();
        // The stream is a temporary, so it is flushed and closed by the end of this statement,
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static bool Accepted(std::string_view type) {
        return type == "application/pdf" || type == "text/css" || type == "application/x-thing";
    }
    QTemporaryDir dir;
};

// The engine's own types are shown whatever the bytes, matched without regard to case or
// parameters. A type neither the engine's nor in the list is not shown. A listed type is shown
// only when the file reads as text.
TEST_F(FullPageTest, TypesListsAndTheNulByteSniff) {
    const std::string binary = Write("bin", std::string("ab\0cd", 5));
    const std::string text = Write("text", std::string(200, 'a'));
    // The literal is split so that 'a' is not read as a further hex digit of the escape. This
    // gives six bytes: a UTF-16 mark, then two characters each followed by a NUL.
    const std::string bom = Write("bom", std::string("\xFF\xFE"
                                                     "a\0b\0",
                                                     6));
    // The NUL sits at offset 128, just past the 128 bytes that are examined.
    const std::string lateNul = Write("late", std::string(128, 'a') + std::string(1, '\0'));
    const std::string empty = Write("empty", "");
    const std::string missing = dir.filePath("missing").toStdString();
    struct Case {
        std::string file;
        const char* type;
        bool shown;
    } cases[] = {
        {binary, "text/html", true},
        {binary, "Text/HTML; charset=utf-8", true},
        {binary, "image/png", true},
        {binary, "text/css", true},             // listed, and the engine shows text
        {binary, "application/zip", false},     // not listed
        {binary, "application/pdf", false},     // listed, no viewer in the pane, binary
        {text, "application/pdf", true},        // listed, looks like text
        {binary, "application/x-thing", false}, // NUL within the first 128 bytes
        {bom, "application/x-thing", true},
        {lateNul, "application/x-thing", true},
        {empty, "application/x-thing", false},
        {missing, "application/x-thing", false},
        {text, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanShowFullPageOf(c.file, c.type, Accepted), c.shown) << c.type << " " << c.file;
}

// Types are matched without regard to case, as "Application/JSON" shows.
TEST(FullPageTypesTest, TheEnginesOwnTypes) {
    EXPECT_TRUE(IsEngineShownType("text/css"));
    EXPECT_TRUE(IsEngineShownType("application/rss+xml"));
    EXPECT_TRUE(IsEngineShownType("Application/JSON"));
    EXPECT_FALSE(IsEngineShownType("text/csv"));
    EXPECT_FALSE(IsEngineShownType("application/pdf"));
    EXPECT_FALSE(IsEngineShownType("application/octet-stream"));
}

// A page is trusted only when it is a local file with no host that exists below a root folder, or
// is a listed file. It is judged by where it really lies after ".." and links are resolved.
TEST(TrustedPagesTest, OnlyTheProgramsOwnLocalPagesBelowTheirRoots) {
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    // "run" and "run/Thumbnails" are not roots, so files there are refused even though
    // "run/tasks.htm" is trusted.
    for (const char* folder : {"Help", "run/Zelvaro/Map1", "run/Thumbnails", "etc"})
        fs::create_directories(root / folder);
    for (const char* file : {"Help/index.htm", "run/Zelvaro/Map1/map.htm", "run/tasks.htm",
                             "run/0x1234.htm", "run/Thumbnails/1.gif", "etc/secret.htm"})
        std::ofstream(root / file) << "x";
    // "Help/out" points at "etc", so a path written inside Help resolves outside every root.
    fs::create_symlink(root / "etc", root / "Help/out");
    // The first list holds root folders and the second holds single trusted files.
    const TrustedRoots roots{{(root / "Help").string(), (root / "run/Zelvaro").string()},
                             {(root / "run/tasks.htm").string()}};
    const auto file = [&root](const std::string& path) {
        return QUrl::fromLocalFile(QString::fromStdString((root / path).string()));
    };
    struct Case {
        QUrl url;
        bool trusted;
    } cases[] = {
        {file("Help/index.htm"), true},
        {file("run/Zelvaro/Map1/map.htm"), true},
        {file("run/tasks.htm"), true},
        {file("run/0x1234.htm"), false}, // a crawled body in the run's folder
        {file("run/Thumbnails/1.gif"), false},
        {file("etc/secret.htm"), false},
        {QUrl("file://" + dir.path() + "/Help/../etc/secret.htm"), false},
        {file("Help/out/secret.htm"), false}, // a link out of a root
        {file("Help/missing.htm"), false},
        {file("Help"), false}, // the root itself is no page below it
        {QUrl("file://host" + dir.path() + "/Help/index.htm"), false},
        {QUrl("http://localhost/Help/index.htm"), false},
        {QUrl("data:text/html,<p>x"), false},
        {QUrl("about:blank"), false},
        {QUrl(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTrustedPageUrl(c.url, roots), c.trusted) << c.url.toString().toStdString();
}

} // namespace
