// The tree map in the browser engine the program shows maps with: local
// files, the frameset's script writing into the tree frame, and a click on
// a closed branch.
#include "maps/MapSaveFlags.h"
#include "maps/MapStyleId.h"
#include "maps/TreeMapStyle.h"
#include "support/GuiApplication.h"
#include "support/TextMapWorld.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include <unistd.h>

#include <functional>

// Qt WebEngine 6.4 deletes some of its own objects with a size that differs
// from the one they were made with; every other check stays on.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

namespace {

// Generous: the engine starts its own processes on a loaded machine.
constexpr int kTimeoutMs = 60'000;

bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < kTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

std::string Evaluate(QWebEnginePage& page, const QString& script) {
    bool answered = false;
    QString result;
    page.runJavaScript(script, [&](const QVariant& value) {
        result = value.toString();
        answered = true;
    });
    EXPECT_TRUE(WaitFor([&] { return answered; })) << script.toStdString();
    return result.toStdString();
}

// The text the tree frame shows once it shows text holding expected.
std::string TreeTextOnceItHolds(QWebEnginePage& page, const std::string& expected) {
    std::string text;
    WaitFor([&] {
        text =
            Evaluate(page, "var f = window.frames['tree'];"
                           "f && f.document && f.document.body ? f.document.body.innerText : ''");
        return text.find(expected) != std::string::npos;
    });
    return text;
}

TEST(TreeMapGuiTest, TheEngineShowsTheOpenRowsOfLocalFilesAndOpensABranchOnClick) {
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    EnsureGuiApplication();
    TextMapWorld world;
    std::unique_ptr<CSiteMap> map = world.NewTextMap(kStyleTreeMap);
    static_cast<CTreeMapStyle*>(map->GetStyle())->expansionDepth = 1;
    map->Save(world.dir.File("map.site"), kSavePages | kSavePictures, 0);

    QWebEnginePage page;
    ASSERT_TRUE(page.settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
    bool loaded = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
    page.load(QUrl::fromLocalFile(QString::fromStdString(map->GetMapPagePath())));
    ASSERT_TRUE(WaitFor([&] { return loaded; }));

    std::string text = TreeTextOnceItHolds(page, "http://x.test/a.htm");
    EXPECT_NE(text.find("http://x.test/\xC3\xA9t\xC3\xA9.htm"), std::string::npos) << text;
    EXPECT_EQ(text.find("<page>"), std::string::npos) << text;

    // Row 1 (a.htm) holds the closed grandchild.
    Evaluate(page, "window.frames['tree'].document.getElementsByName('1')[0].click(); 1");
    text = TreeTextOnceItHolds(page, "http://x.test/b's <page>.htm");
    EXPECT_NE(text.find("http://x.test/b's <page>.htm"), std::string::npos) << text;
}

} // namespace
