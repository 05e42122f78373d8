/*
 * Checks SetPathEllipsisText using a small window type that provides a font, a content rectangle
 * of a chosen width and a text setter. A wide window gets the path unchanged. A narrow one gets
 * text no wider than 150 pixels that keeps both ends and holds an ellipsis.
 */
#include "foundation/PathEllipsis.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QRect>
#include <gtest/gtest.h>

namespace {

// Stands in for a label: what SetPathEllipsisText needs of a window.
struct FakeWindow {
    QFont font() const { return QFont(); }
    QRect contentsRect() const { return QRect(0, 0, width, 20); }
    void setText(const QString& t) { text = t; }
    int width;
    QString text;
};

TEST(PathEllipsisGuiTest, LongPathsKeepBothEnds) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    // Qt needs a QGuiApplication before fonts can be measured.
    QGuiApplication app(argc, argv);

    const std::string path = "/home/user/Documents/sites/example/archive/2023/Map.htm";
    FakeWindow wide{4000, {}};
    SetPathEllipsisText(wide, path);
    EXPECT_EQ(wide.text.toStdString(), path);

    FakeWindow narrow{150, {}};
    SetPathEllipsisText(narrow, path);
    EXPECT_LE(QFontMetrics(QFont()).horizontalAdvance(narrow.text), 150);
    EXPECT_TRUE(narrow.text.startsWith("/h"));
    EXPECT_TRUE(narrow.text.endsWith("htm"));
    EXPECT_TRUE(narrow.text.contains(QChar(0x2026)));
}

} // namespace
