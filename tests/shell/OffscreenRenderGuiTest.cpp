// Pages rendered off screen by the browser engine into page pictures: the
// picture, the waits that end a load, and pages that would ask questions.
#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Prefs.h"
#include "harness/LoopbackServer.h"
#include "harness/TempDir.h"
#include "harness/TestCertificates.h"
#include "maps/Thumbnail.h"
#include "maps/XmlMapPrintRenderer.h"
#include "platform/Url.h"
#include "platform/gfx/Palette.h"
#include "shell/AppStateFunctions.h"
#include "shell/OffscreenWebView.h"
#include "support/ShellTestHost.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

// The browser engine's own code frees some objects with a sized delete of
// another size, which AddressSanitizer reports; the check stays on for
// every other test program.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

namespace {

using Clock = std::chrono::steady_clock;

class OffscreenRenderTest : public testing::Test {
protected:
    OffscreenRenderTest() {
        prefs.SetWriteBack(false);
        prefs.PageTimeout = 30000;
    }

    std::string WritePage(const std::string& name, const std::string& html) {
        const std::string path = dir.File(name);
        std::ofstream(path) << html;
        return url::makeFileUrl(path);
    }

    static bool IsUniform(const QImage& picture) {
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != picture.pixel(0, 0))
                    return false;
        return true;
    }

    ShellTestHost host;
    CPrefs prefs;
    CGlobalInstall<CPrefs> installPrefs{g_thePrefs, prefs};
    COffscreenViewMaker maker;
    CGlobalInstall<IOffscreenViewMaker> installMaker{g_offscreenViewMaker, maker};
    TempDir dir;
};

TEST_F(OffscreenRenderTest, ALocalPageBecomesASmallPictureOnThePalette) {
    CThumbnail thumbnail;
    thumbnail.Create();
    const QImage picture = thumbnail.RenderPage(WritePage(
        "page.htm", "<html><body style='margin:0'>"
                    "<div style='background:#c00;width:512px;height:768px;float:left'></div>"
                    "<div style='background:#00c;width:512px;height:768px;float:left'></div>"
                    "</body></html>"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(60, 44));
    EXPECT_EQ(picture.format(), QImage::Format_Indexed8);
    EXPECT_TRUE(gfx::HasPalette217(picture));
    EXPECT_FALSE(IsUniform(picture));
    // Red on the left, blue on the right; the render's 8-pixel white margin
    // blends into the last column and row only.
    const QColor left = picture.pixelColor(5, 20), right = picture.pixelColor(50, 20);
    EXPECT_GT(left.red(), left.blue());
    EXPECT_GT(right.blue(), right.red());

    // The same view serves the next page.
    const QImage second =
        thumbnail.RenderPage(WritePage("white.htm", "<html><body></body></html>"));
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(IsUniform(second));
}

// Pages rendered several at once each come back as their own picture, in
// whatever order they finish; a stalled page holds up only its own view.
TEST_F(OffscreenRenderTest, PagesRenderedAtOnceEachGiveTheirOwnPicture) {
    LoopbackServer server;
    LoopbackReply stalled;
    stalled.body =
        "<html><body style='background:#0c0'>" + std::string(4096, 'x') + "</body></html>";
    stalled.stallAfter = 60;
    server.On("/stall.htm", stalled);
    CThumbnail thumbnail;
    thumbnail.SetViewCount(3);
    const char* const colours[] = {"#c00", "#00c", "#c00", "#00c", "#c00"};
    std::vector<uint64_t> numbers{thumbnail.StartPage(server.Url("/stall.htm"))};
    for (int i = 0; i < 5; ++i)
        numbers.push_back(thumbnail.StartPage(WritePage(
            "page" + std::to_string(i) + ".htm",
            std::string("<html><body style='background:") + colours[i] + "'></body></html>")));
    // The five pages went through the two other views while the first stalled.
    for (int i = 0; i < 5; ++i) {
        const QImage picture = thumbnail.TakePage(numbers[i + 1]);
        ASSERT_FALSE(picture.isNull()) << i;
        const QColor colour = picture.pixelColor(20, 20);
        EXPECT_EQ(colour.red() > colour.blue(), colours[i][1] == 'c') << i;
    }
    EXPECT_FALSE(thumbnail.IsPageDone(numbers[0]));
    server.Release();
    EXPECT_FALSE(thumbnail.TakePage(numbers[0]).isNull());

    // Pictures dropped before they are taken are gone; the views serve on.
    const uint64_t dropped = thumbnail.StartPage(WritePage("dropped.htm", "<p>x</p>"));
    thumbnail.DropPages();
    EXPECT_TRUE(thumbnail.IsPageDone(dropped));
    EXPECT_TRUE(thumbnail.TakePage(dropped).isNull());
    EXPECT_FALSE(thumbnail.RenderPage(WritePage("after.htm", "<p>after</p>")).isNull());
}

TEST_F(OffscreenRenderTest, AStalledServerEndsTheWaitAtTheTimeOut) {
    prefs.PageTimeout = 2000;
    LoopbackServer server;
    LoopbackReply stalled;
    stalled.body = "<html><body>" + std::string(4096, 'x') + "</body></html>";
    stalled.stallAfter = 20;
    server.On("/stall.htm", stalled);
    CHtmlImage image;
    ASSERT_TRUE(image.Create());
    const auto started = Clock::now();
    EXPECT_FALSE(image.Load(server.Url("/stall.htm"), 1024, 768));
    const auto took = Clock::now() - started;
    EXPECT_GE(took, std::chrono::milliseconds(1500));
    EXPECT_LT(took, std::chrono::seconds(20));
    EXPECT_EQ(image.GetRenderSize(), QSize(1032, 776));
    // What was laid out so far can still be drawn.
    EXPECT_FALSE(image.Render(60, 44).isNull());
    server.Release();

    // A late end of the stalled load does not end the next one early.
    EXPECT_TRUE(image.Load(WritePage("next.htm", "<p>next</p>"), 800, 600));
}

TEST_F(OffscreenRenderTest, StoppingTheProgramEndsTheWait) {
    LoopbackServer server;
    LoopbackReply silent;
    silent.silent = true;
    server.On("/silent.htm", silent);
    CHtmlImage image;
    ASSERT_TRUE(image.Create());
    SetAppState(kAppCrawling);
    Clock::time_point stopped;
    QTimer::singleShot(1000, [&] {
        stopped = Clock::now();
        BeginStopState();
    });
    image.Load(server.Url("/silent.htm"), 1024, 768);
    const auto after = Clock::now() - stopped;
    EXPECT_LT(after, std::chrono::seconds(5)) << "the 30 s time-out was not waited for";
    server.Release();
    // A render while stopping returns at once with whatever there is.
    const QImage picture = image.Render(60, 44);
    EXPECT_TRUE(picture.isNull() || picture.size() == QSize(60, 44));
}

TEST_F(OffscreenRenderTest, PagesThatWouldAskSomethingAnswerSilently) {
    TestCertificates certificates(dir.Path().string());
    LoopbackServer https(certificates);
    https.On("/", LoopbackReply{200, "text/html", {}, "<p>untrusted</p>"});
    LoopbackServer http;
    LoopbackReply login{401, "text/html", {{"WWW-Authenticate", "Basic realm=\"x\""}}, "no"};
    http.On("/login", login);
    LoopbackReply download{200,
                           "application/octet-stream",
                           {{"Content-Disposition", "attachment; filename=x.bin"}},
                           std::string(1000, 'b')};
    http.On("/file.bin", download);
    const std::string alert = WritePage(
        "alert.htm", "<script>alert('hi');confirm('?');prompt('?');window.open('x.htm')</script>"
                     "<p>alert</p>");

    CThumbnail thumbnail;
    thumbnail.Create();
    for (const std::string& target :
         {alert, https.Url("/"), http.Url("/login"), http.Url("/file.bin"),
          std::string("nosuchscheme:whatever"), std::string("http://127.0.0.1:1/")}) {
        const auto started = Clock::now();
        QImage picture;
        EXPECT_NO_THROW(picture = thumbnail.RenderPage(target)) << target;
        EXPECT_TRUE(picture.isNull() || picture.size() == QSize(60, 44)) << target;
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(25)) << target;
    }
}

TEST_F(OffscreenRenderTest, APrintedPageIsCutIntoSheetsAcrossAndDown) {
    // 1500 x 1000 pixels of page on sheets of 800 x 600: two across, two
    // down; the green block lies on the second sheet only.
    const std::string url = WritePage(
        "wide.htm", "<html><body style='margin:0'>"
                    "<div style='position:absolute;left:0;top:0;width:1500px;height:1000px'></div>"
                    "<div style='position:absolute;left:850px;top:50px;width:600px;height:500px;"
                    "background:#0c0'></div></body></html>");
    CXmlMapPrintRenderer printer;
    ASSERT_EQ(printer.PreparePages(url, {800, 600}), 4);
    EXPECT_EQ(printer.GetPagesAcross(), 2);
    const auto isGreen = [](const QImage& sheet) {
        const QColor middle = sheet.pixelColor(sheet.width() / 2, sheet.height() / 2);
        return middle.green() > 150 && middle.red() < 100;
    };
    for (int n = 1; n <= 4; ++n) {
        const QImage sheet = printer.RenderPage(n);
        ASSERT_EQ(sheet.size(), QSize(800, 600)) << n;
        EXPECT_EQ(isGreen(sheet), n == 2) << n;
    }
    EXPECT_TRUE(printer.RenderPage(5).isNull());
}

TEST(OffscreenRenderWithoutEngine, NoViewMeansNoPicture) {
    CHtmlImage image;
    EXPECT_FALSE(image.Create());
    EXPECT_FALSE(image.Load("about:blank", 1024, 768));
    EXPECT_TRUE(image.Render(60, 44).isNull());
    CThumbnail thumbnail;
    EXPECT_THROW(thumbnail.Create(), CMemFullError);
    EXPECT_TRUE(thumbnail.RenderPage("about:blank").isNull());
    CXmlMapPrintRenderer printer;
    EXPECT_EQ(printer.PreparePages("about:blank", {800, 600}), 0);
    EXPECT_TRUE(printer.RenderPage(1).isNull());
}

} // namespace
