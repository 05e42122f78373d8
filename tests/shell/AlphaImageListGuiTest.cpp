/*
 * Tests CAlphaImageList and balloon hints. For CAlphaImageList it checks the per-pixel hot and
 * disabled transforms, and how Load splits a strip into cells, treating white as transparent only
 * when the strip has no alpha. For hints from ShowBalloonMsg it checks that they close on a key
 * press to their window, or by themselves after some seconds. PumpUntil runs the event loop so the
 * hints' timers and deletions happen.
 */
#include "shell/AlphaImageList.h"
#include "shell/BalloonHint.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Black and white map to themselves in both transforms. Pure red stays red when hot and turns grey
// 139 when disabled.
TEST(AlphaImageListTest, HotAndDisabledPixels) {
    const struct {
        const char* name;
        QRgb in;
        QRgb disabled;
        QRgb hot;
    } rows[] = {
        {"mid grey", qRgb(128, 128, 128), qRgb(180, 180, 180), qRgb(97, 97, 97)},
        {"red", qRgb(255, 0, 0), qRgb(139, 139, 139), qRgb(255, 0, 0)},
        {"black", qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0)},
        {"white", qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(255, 255, 255)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CAlphaImageList::DisabledPixel(row.in), row.disabled);
        EXPECT_EQ(CAlphaImageList::HotPixel(row.in), row.hot);
    }
}

TEST(AlphaImageListTest, WhiteIsTransparentOnlyInAStripWithoutAlpha) {
    CAlphaImageList list;
    // Loading fails before Create has set a cell size. Once Create(2, 2) has run, a 4x2 strip
    // holds two cells.
    EXPECT_FALSE(list.Load(QImage(4, 2, QImage::Format_RGB32))); // no cell size yet
    ASSERT_TRUE(list.Create(2, 2));

    QImage plain(4, 2, QImage::Format_RGB32);
    plain.fill(qRgb(255, 255, 255));
    plain.setPixel(3, 1, qRgb(128, 128, 128));
    ASSERT_TRUE(list.Load(plain));
    EXPECT_EQ(list.GetCount(), 2);
    // Without alpha, the white pixel becomes fully transparent in all three images. The grey one
    // is still transformed, as in the table.
    for (const QImage* image : {&list.GetNormal(), &list.GetHot(), &list.GetDisabled()})
        EXPECT_EQ(image->pixel(0, 0), qRgba(255, 255, 255, 0));
    EXPECT_EQ(list.GetDisabled().pixel(3, 1), qRgb(180, 180, 180));

    QImage alpha(4, 2, QImage::Format_ARGB32);
    alpha.fill(qRgba(255, 255, 255, 255));
    // With alpha, white stays opaque, and a pixel's own alpha of 77 carries through the hot and
    // disabled transforms.
    alpha.setPixel(3, 1, qRgba(128, 128, 128, 77));
    ASSERT_TRUE(list.Load(alpha));
    EXPECT_EQ(list.GetNormal().pixel(0, 0), qRgba(255, 255, 255, 255));
    EXPECT_EQ(list.GetHot().pixel(3, 1), qRgba(97, 97, 97, 77));
    EXPECT_EQ(list.GetDisabled().pixel(3, 1), qRgba(180, 180, 180, 77));
    // Only two cells exist, so index 2 is out of range and gives a null icon.
    EXPECT_FALSE(list.GetIcon(1).isNull());
    EXPECT_TRUE(list.GetIcon(2).isNull());
}

// Processes events every 5 ms until done or the timeout. It returns done() once more, so a
// condition met on the last pass counts.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return done();
}

TEST(BalloonHintTest, AHintGoesByItselfOrWhenTheUserActs) {
    QMainWindow window;
    window.show();
    // Two at once, both over the window: a key press there ends both.
    QPointer<CBalloonHint> first = ShowBalloonMsg("1) Title", "Text", QPoint(10, 10), &window);
    QPointer<CBalloonHint> second = ShowBalloonMsg("2) Title", "Text", std::nullopt, &window);
    EXPECT_FALSE(first->testAttribute(Qt::WA_WState_Hidden));
    EXPECT_LE(first->width(), CBalloonHint::kMaxWidth);
    QElapsedTimer life;
    life.start();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(&window, &key);
    // The key press goes to the window, and both hints must be gone afterwards, the first as well
    // as the second.
    EXPECT_TRUE(PumpUntil([&] { return second.isNull(); }, 5000));
    EXPECT_TRUE(first.isNull());

    QPointer<CBalloonHint> alone = ShowBalloonMsg("Title", "Text", QPoint(10, 10), &window);
    life.restart();
    EXPECT_TRUE(PumpUntil([&] { return alone.isNull(); }, 30000));
    // A hint left alone must live at least 9 s, and close within the 30 s bound.
    EXPECT_GE(life.elapsed(), 9000);
}

} // namespace
