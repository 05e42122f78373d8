/*
 * Draws on small white QImage canvases through gfx::Dc and compares the result pixel by pixel,
 * mostly as text pictures, to pin down the drawing rules: half-open rectangles, pens and brushes,
 * clipping, viewport origins, and the mapping modes that scale logical units to device pixels.
 * Text layout and DrawText are measured against the metrics of a fixed test font, and the font
 * tests show which DejaVu family each face name falls back to. The Filters tests cover channel
 * blending, image shrinking, ShrinkBlt, copying non-white pixels, icon strips and the line
 * stepper. DcTest makes sure a GUI application exists before any font is made.
 */
#include "platform/gfx/Dc.h"
#include "platform/gfx/Filters.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/IconList.h"
#include "platform/gfx/Text.h"
#include "support/GuiApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>

namespace {

// The four colours Picture can name; any other colour prints as '?'.
constexpr gfx::Rgb kWhite{0xFF, 0xFF, 0xFF};
constexpr gfx::Rgb kBlack{0, 0, 0};
constexpr gfx::Rgb kGrey{0x99, 0x99, 0x99};
constexpr gfx::Rgb kRed{0xFF, 0, 0};

// The canvas as rows of '.' (white), '#' (black), 'o' (grey), 'r' (red)
// and '?' (anything else).
std::string Picture(const QImage& image) {
    // Writes one line per row, each ending in '\n', so a picture string also encodes the canvas
    // size that Draw reads back.
    std::string out;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Forcing the alpha byte to opaque compares only red, green and blue, whatever alpha
            // the canvas holds.
            const QRgb c = image.pixel(x, y) | 0xFF000000u;
            out += c == gfx::ToQRgb(kWhite)   ? '.'
                   : c == gfx::ToQRgb(kBlack) ? '#'
                   : c == gfx::ToQRgb(kGrey)  ? 'o'
                   : c == gfx::ToQRgb(kRed)   ? 'r'
                                              : '?';
        }
        out += '\n';
    }
    return out;
}

// Draws on a white canvas as wide and high as the expected picture.
std::string Draw(const std::string& expected, const std::function<void(gfx::Dc&)>& draw) {
    // The height is the number of '\n'-ended rows and the width is the length of the first row, so
    // '......\n.###..\n' gives a 6 x 2 canvas.
    const auto h = static_cast<int>(std::count(expected.begin(), expected.end(), '\n'));
    QImage canvas = gfx::NewCanvas(static_cast<int>(expected.find('\n')), h, kWhite);
    {
        // The Dc lives only inside this block, so the canvas is read after the Dc is gone.
        gfx::Dc dc(canvas);
        draw(dc);
    }
    return Picture(canvas);
}

// Width 0 keeps lines one device pixel wide at any scale, as CosmeticPensStayOnePixelWhenScaled
// shows.
gfx::Pen SolidPen(int width = 0) { return {gfx::PenStyle::Solid, width, kBlack}; }

class DcTest : public ::testing::Test {
protected:
    // Fonts and font metrics below need a GUI application, so every test makes sure one exists
    // first.
    void SetUp() override { EnsureGuiApplication(); }

    static QFont TestFont() { return gfx::MakeFont({.height = -12, .faceName = "DejaVu Sans"}); }
};

} // namespace

// Rectangles are {left, top, right, bottom} with the right and bottom edges left out: FillRect({1,
// 1, 4, 3}) fills columns 1 to 3 and rows 1 to 2. A pen outline stays inside the rectangle, while
// a rectangle drawn without a pen fills one pixel less on the right and bottom, here columns 0 to
// 3 and rows 0 to 2 of {0, 0, 5, 4}.
TEST_F(DcTest, ShapesKeepHalfOpenEdges) {
    struct Case {
        const char* name;
        std::function<void(gfx::Dc&)> draw;
        const char* expected;
    } cases[] = {
        {"fill is half-open",
         [](gfx::Dc& dc) {
             dc.FillRect({1, 1, 4, 3}, kBlack);
         },
         "......\n.###..\n.###..\n......\n"},
        {"frame lies inside",
         [](gfx::Dc& dc) {
             dc.FrameRect({0, 0, 5, 4}, kBlack);
         },
         "#####.\n#...#.\n#...#.\n#####.\n"},
        {"rectangle: pen outline, brush inside",
         [](gfx::Dc& dc) {
             dc.SelectPen(SolidPen());
             dc.SelectBrush(kGrey);
             dc.Rectangle({0, 0, 5, 4});
         },
         "#####.\n#ooo#.\n#ooo#.\n#####.\n"},
        {"rectangle without pen fills one short",
         [](gfx::Dc& dc) {
             dc.SelectPen({gfx::PenStyle::Null, 0, kBlack});
             dc.SelectBrush(kGrey);
             dc.Rectangle({0, 0, 5, 4});
         },
         "oooo..\noooo..\noooo..\n......\n"},
        {"hollow brush",
         [](gfx::Dc& dc) {
             dc.SelectBrush(std::nullopt);
             // No pen is selected in this case, yet the outline comes out black and one pixel
             // wide, so a new Dc starts with such a pen.
             dc.Rectangle({1, 1, 5, 4});
         },
         "......\n.####.\n.#..#.\n.####.\n"},
        {"inside-frame pen stays inside",
         [](gfx::Dc& dc) {
             dc.SelectPen({gfx::PenStyle::InsideFrame, 2, kBlack});
             dc.SelectBrush(kGrey);
             // A width-2 inside-frame pen on a 6 x 5 rectangle takes two pixels from each side,
             // leaving a 2 x 1 grey middle.
             dc.Rectangle({0, 0, 6, 5});
         },
         "######\n######\n##oo##\n######\n######\n"},
        {"lines leave out their last point",
         [](gfx::Dc& dc) {
             dc.MoveTo({0, 0});
             dc.LineTo({4, 0});
             // Each segment stops short of its end: the first covers x 0 to 3, the second runs
             // from (4, 0) down to (4, 2), and (4, 3) is never set.
             dc.LineTo({4, 3});
         },
         "#####.\n....#.\n....#.\n......\n"},
        {"polygon without pen leaves out right and bottom edges",
         [](gfx::Dc& dc) {
             dc.SelectPen({gfx::PenStyle::Null, 0, kBlack});
             dc.SelectBrush(kBlack);
             const QPoint square[] = {{1, 0}, {5, 0}, {5, 3}, {1, 3}};
             // Without a pen, the square from x 1 to 5 and y 0 to 3 fills columns 1 to 4 and rows
             // 0 to 2.
             dc.Polygon(square);
         },
         ".####.\n.####.\n.####.\n......\n"},
        {"viewport origin moves pixels and fills",
         [](gfx::Dc& dc) {
             // Moving the viewport origin by (2, 1) puts logical (0, 0) at device (2, 1), and the
             // fill {1, 1, 3, 2} lands on columns 3 to 4 of row 2.
             dc.OffsetViewportOrg(2, 1);
             dc.SetPixel({0, 0}, kBlack);
             dc.FillRect({1, 1, 3, 2}, kGrey);
         },
         "......\n..#...\n...oo.\n......\n"},
        {"excluded part stays untouched",
         [](gfx::Dc& dc) {
             dc.ExcludeClipRect({1, 1, 3, 3});
             dc.FillRect({0, 0, 4, 4}, kBlack);
         },
         "####..\n#..#..\n#..#..\n####..\n"},
        {"save and restore bring back clip and origin",
         [](gfx::Dc& dc) {
             dc.Save();
             dc.IntersectClipRect({0, 0, 2, 2});
             dc.OffsetViewportOrg(3, 0);
             // With the origin moved by 3, logical x -3 to 3 is device x 0 to 5, but the 2 x 2
             // clip lets only the top-left corner through.
             dc.FillRect({-3, 0, 3, 4}, kGrey);
             dc.Restore();
             // This pixel at (5, 3) shows both settings are back: it lies outside the old clip,
             // and the old offset would have pushed it off the canvas to x 8.
             dc.FillRect({5, 3, 6, 4}, kBlack);
         },
         "oo....\noo....\n......\n.....#\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Draw(c.expected, c.draw), c.expected) << c.name;
}

TEST_F(DcTest, MappingModesScaleLogicalUnitsToDevicePixels) {
    QImage canvas = gfx::NewCanvas(100, 100, kWhite);
    gfx::Dc dc(canvas, 600);

    dc.SetWindowExt({1000, 1000}); // ignored in the text mode
    dc.SetWindowOrg({10, 20});
    // The window origin still counts in the text mode, so logical (10, 20) lands on device (0, 0)
    // at one device unit per logical unit.
    EXPECT_EQ(dc.LpToDp(QPoint(10, 20)), QPoint(0, 0));
    EXPECT_EQ(dc.DeviceUnitsPerLogical(), 1.0);

    // A 600 dpi printer at 100 percent: 7.5 printer dots per map pixel.
    dc.SetWindowOrg({0, 0});
    dc.SetMapMode(gfx::MapMode::Isotropic);
    dc.SetWindowExt({1000, 1000});
    dc.SetViewportExt({7500, 7500});
    // The isotropic scale is viewport extent over window extent, 7500 / 1000 = 7.5, so 10 logical
    // units become 75 pixels.
    EXPECT_DOUBLE_EQ(dc.DeviceUnitsPerLogical(), 7.5);
    EXPECT_EQ(dc.LpToDp(QSize(10, 10)), QSize(75, 75));

    dc.SetViewportExt({500, 250}); // isotropic: the smaller scale on both axes
    // The scales are 500 / 1000 = 0.5 across and 250 / 1000 = 0.25 down; isotropic mode uses 0.25
    // on both axes, so (1000, 1000) maps to (250, 250).
    EXPECT_EQ(dc.LpToDp(QPoint(1000, 1000)), QPoint(250, 250));
    dc.SetMapMode(gfx::MapMode::Anisotropic);
    dc.SetViewportExt({500, 250});
    // Anisotropic mode keeps each axis's own scale, giving (500, 250).
    EXPECT_EQ(dc.LpToDp(QPoint(1000, 1000)), QPoint(500, 250));
    dc.SetViewportOrg({7, 3});
    // The viewport origin is added after scaling, so logical (0, 0) lands on it.
    EXPECT_EQ(dc.LpToDp(QPoint(0, 0)), QPoint(7, 3));

    dc.SetMapMode(gfx::MapMode::Text);
    // Back in the text mode the scale is one, but the viewport origin (7, 3) set above is kept, so
    // (5, 5) maps to (12, 8).
    EXPECT_EQ(dc.LpToDp(QPoint(5, 5)), QPoint(12, 8));
}

TEST_F(DcTest, CosmeticPensStayOnePixelWhenScaled) {
    QImage canvas = gfx::NewCanvas(8, 8, kWhite);
    {
        gfx::Dc dc(canvas);
        dc.SetMapMode(gfx::MapMode::Anisotropic);
        dc.SetWindowExt({1, 1});
        dc.SetViewportExt({2, 2});
        dc.FillRect({0, 0, 1, 1}, kGrey); // one unit: 2 x 2 pixels
        dc.MoveTo({0, 3});
        dc.LineTo({4, 3}); // width 0: one pixel high
    }
    // The 2 x 2 grey block is one logical unit; the line at logical y 3 lands on device row 6 and
    // covers device columns 0 to 7, its end point at column 8 left out.
    EXPECT_EQ(Picture(canvas),
              "oo......\noo......\n........\n........\n........\n........\n########\n........\n");
}

TEST_F(DcTest, TextWrapsAtBlanksAndElidesTheLastWord) {
    const QFontMetrics fm(TestFont());
    // The box is eight 'm's wide in the test font, so every check below scales with the font
    // actually in use.
    const int box = fm.horizontalAdvance("mmmmmmmm");
    const unsigned wrap = gfx::DT_WORDBREAK | gfx::DT_NOPREFIX;
    const unsigned wrapEllipsis = wrap | gfx::DT_END_ELLIPSIS;

    // Short words wrap at blanks, and no wrapped line is wider than the box.
    const auto lines = gfx::LayoutText(fm, "aa bb cc dd ee ff gg hh ii jj", box, wrap).lines;
    EXPECT_GT(lines.size(), 1u);
    for (const auto& line : lines)
        EXPECT_LE(line.width, box) << line.text.toStdString();

    // The long word comes last and does not fit, so with DT_END_ELLIPSIS it is shortened to end in
    // '...' within the box.
    const auto elided =
        gfx::LayoutText(fm, "see Mississippimississippimississippi", box, wrapEllipsis).lines;
    ASSERT_EQ(elided.size(), 2u);
    EXPECT_TRUE(elided.back().text.endsWith("...")) << elided.back().text.toStdString();
    EXPECT_LE(elided.back().width, box);

    const auto cut =
        gfx::LayoutText(fm, "Mississippimississippimississippi see", box, wrapEllipsis).lines;
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut.front().text, "Mississippimississippimississippi")
        << "an inner word is cut, not elided";
    EXPECT_GT(cut.front().width, box);

    // A single line that is too long ends in '...' and fits the box.
    const auto single = gfx::LayoutText(fm, "one two three four five six", box,
                                        gfx::DT_SINGLELINE | gfx::DT_END_ELLIPSIS)
                            .lines;
    ASSERT_EQ(single.size(), 1u);
    EXPECT_TRUE(single[0].text.endsWith("..."));
    EXPECT_LE(single[0].width, box);

    // A line end starts a new line unless DT_SINGLELINE is set.
    EXPECT_EQ(gfx::LayoutText(fm, "a\nb", box, 0).lines.size(), 2u);
    EXPECT_EQ(gfx::LayoutText(fm, "a\nb", box, gfx::DT_SINGLELINE).lines.size(), 1u);
    // Without DT_NOPREFIX a single '&' is dropped and '&&' becomes one '&'; with it the text is
    // kept as given.
    EXPECT_EQ(gfx::LayoutText(fm, "&File a&&b", 1000, gfx::DT_SINGLELINE).lines[0].text,
              "File a&b");
    EXPECT_EQ(
        gfx::LayoutText(fm, "&File", 1000, gfx::DT_SINGLELINE | gfx::DT_NOPREFIX).lines[0].text,
        "&File");
}

TEST_F(DcTest, DrawTextMeasuresAndClipsToItsBox) {
    QImage canvas = gfx::NewCanvas(200, 100, kWhite);
    gfx::Dc dc(canvas);
    dc.SelectFont(TestFont());
    const int lineHeight = dc.TextExtent("Ag").height();
    const int wordWidth = dc.TextExtent("Wide").width();

    gfx::Rect single{10, 10, 11, 11};
    // With DT_CALCRECT, DrawText returns the text height and moves the rectangle's right and
    // bottom edges to fit the text from its top-left corner.
    EXPECT_EQ(dc.DrawText("Wide", single, gfx::DT_SINGLELINE | gfx::DT_CALCRECT), lineHeight);
    EXPECT_EQ(single, (gfx::Rect{10, 10, 10 + wordWidth, 10 + lineHeight}));

    gfx::Rect wrapped{0, 0, wordWidth + 2, 0};
    // A box two pixels wider than one word holds one 'Wide' per line, so three words make three
    // lines and the width stays as given.
    EXPECT_EQ(dc.DrawText("Wide Wide Wide", wrapped, gfx::DT_WORDBREAK | gfx::DT_CALCRECT),
              3 * lineHeight);
    EXPECT_EQ(wrapped.Width(), wordWidth + 2) << "wrapped text keeps the box's width";

    gfx::Rect narrow{0, 0, 5, 0};
    dc.DrawText("Wide", narrow, gfx::DT_WORDBREAK | gfx::DT_CALCRECT);
    EXPECT_EQ(narrow.Width(), wordWidth) << "a word that may not be cut widens the box";

    gfx::Rect centred{0, 0, 100, 40};
    // The value returned equals the centred top, (40 - lineHeight) / 2, plus the line height; for
    // a 14-pixel line that is 13 + 14 = 27.
    EXPECT_EQ(dc.DrawText("Wide", centred, gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_CENTER),
              (40 - lineHeight) / 2 + lineHeight);

    // Drawn text stays inside its box; the opaque background fills its cell.
    dc.SetBkColor(kGrey);
    // The box is one line high, so of the wrapped words only the first line may show; the scan
    // over y 45 to 99 finds nothing drawn outside the box.
    gfx::Rect box{20, 50, 40, 50 + lineHeight};
    dc.DrawText("Wide Wide Wide Wide", box, gfx::DT_WORDBREAK);
    for (int y = 45; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) {
                ASSERT_EQ(canvas.pixel(x, y) | 0xFF000000u, gfx::ToQRgb(kWhite)) << x << "," << y;
            }
        }
    }
    // The bottom-left pixel of the box is grey: the opaque background fills the whole line cell,
    // not only the glyphs.
    EXPECT_EQ(canvas.pixel(20, 50 + lineHeight - 1) | 0xFF000000u, gfx::ToQRgb(kGrey));

    dc.SetBkTransparent(true);
    gfx::Rect clear{100, 50, 200, 50 + lineHeight};
    // With a transparent background the same spot in the cell keeps its white.
    dc.DrawText("Wide", clear, gfx::DT_SINGLELINE);
    EXPECT_EQ(canvas.pixel(100, 50 + lineHeight - 1) | 0xFF000000u, gfx::ToQRgb(kWhite));
}

// Known faces map to the DejaVu family of the same kind; an unknown or empty face falls back on
// the pitch and family bits, roman to Serif and fixed pitch to Mono, and otherwise to Sans.
TEST_F(DcTest, FontsLookTheSameOnEveryMachine) {
    struct Case {
        const char* face;
        int pitchAndFamily;
        const char* family;
    } cases[] = {
        {"Arial", 0, "DejaVu Sans"},
        {"MS Sans Serif", 0, "DejaVu Sans"},
        {"Times New Roman", 0, "DejaVu Serif"},
        {"Courier New", 0, "DejaVu Sans Mono"},
        {"No Such Face", gfx::kFamilyRoman, "DejaVu Serif"},
        {"No Such Face", gfx::kFixedPitch, "DejaVu Sans Mono"},
        {"", 0, "DejaVu Sans"},
        {"DejaVu Serif", 0, "DejaVu Serif"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gfx::MapFaceName(c.face, c.pitchAndFamily), c.family) << c.face;

    // A negative height is a pixel size, so -13 gives pixelSize 13, and weight 700 becomes
    // QFont::Bold.
    const QFont bold =
        gfx::MakeFont({.height = -13, .weight = 700, .italic = true, .faceName = "Verdana"});
    EXPECT_EQ(bold.pixelSize(), 13);
    EXPECT_EQ(bold.weight(), QFont::Bold);
    EXPECT_TRUE(bold.italic());
    const QFont cell = gfx::MakeFont({.height = 20, .faceName = "Arial"});
    EXPECT_NEAR(QFontMetrics(cell).height(), 20, 1) << "a positive height is the cell height";
    // INT_MIN cannot be negated in an int, yet MakeFont still returns a positive pixel size.
    EXPECT_GT(
        gfx::MakeFont({.height = std::numeric_limits<int>::min(), .faceName = "Arial"}).pixelSize(),
        0)
        << "no overflow";
}

// Each case blends a value over a background by alpha out of 255, dividing each product on its
// own: for 102 over 255 at alpha 127, 102 * 127 / 255 = 50 and 255 * 128 / 255 = 128 add up to
// 178. Alpha 255 keeps the value and alpha 0 keeps the background.
TEST(Filters, BlendChannelDividesEachProduct) {
    struct Case {
        int value, background, alpha, expected;
    } cases[] = {
        {100, 255, 255, 100}, {100, 255, 0, 255}, {102, 255, 127, 178},
        {255, 0, 127, 127},   {0, 255, 128, 127},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gfx::BlendChannel(c.value, c.background, c.alpha), c.expected)
            << c.value << " " << c.background << " " << c.alpha;
}

TEST(Filters, ShrinkAveragesWholeCellsAndDropsTheRest) {
    // 1024 x 768 into 60 x 44: cells of 17 x 17; the last 4 columns and 20
    // rows hold red that must not show.
    QImage capture = gfx::NewCanvas(1024, 768, kRed);
    // The grey picture covers exactly 60 x 17 = 1020 columns and 44 x 17 = 748 rows, so only the
    // dropped margin stays red.
    QImage grey = gfx::NewCanvas(60 * 17, 44 * 17, {0x66, 0x66, 0x66});
    for (int y = 0; y < 17; ++y)
        grey.setPixel(0, y, qRgb(255, 255, 255)); // one white column in the first cell
    {
        QPainter p(&capture);
        p.drawImage(0, 0, grey);
    }
    const QImage small = gfx::ShrinkImage(capture, 60, 44, 255, kWhite);
    ASSERT_EQ(small.size(), QSize(60, 44));
    // The first cell holds 17 white pixels and 16 x 17 = 272 grey pixels of 0x66 = 102: (17 * 255
    // + 272 * 102) / 289 = 32079 / 289 = 111.
    const int first = (17 * 255 + 16 * 17 * 0x66) / 289;
    EXPECT_EQ(small.pixel(0, 0), qRgb(first, first, first));
    for (int y = 0; y < 44; ++y)
        for (int x = (y == 0 ? 1 : 0); x < 60; ++x)
            ASSERT_EQ(small.pixel(x, y), qRgb(0x66, 0x66, 0x66)) << x << "," << y;

    // Shrinking the 1020 x 748 grey to 30 x 22 gives 34 x 34 cells; alpha 127 over white turns 102
    // into 178, the same blend as in BlendChannelDividesEachProduct.
    const QImage faded = gfx::ShrinkImage(grey, 30, 22, 127, kWhite);
    EXPECT_EQ(faded.pixel(10, 10), qRgb(178, 178, 178));
}

// A black 4 x 4 source is drawn on a white 6 x 6 canvas and the black pixels are counted: a
// smaller destination at full alpha is reduced, an equal or larger one is stretched and ignores
// alpha, a destination of width 0 gets nothing, and a reduction at alpha 127 leaves no pixel pure
// black.
TEST(Filters, ShrinkBltReducesOrStretches) {
    const QImage source = gfx::NewCanvas(4, 4, kBlack);
    struct Case {
        const char* name;
        gfx::Rect destination;
        int alpha;
        int blackPixels;
    } cases[] = {
        {"reduction", {1, 1, 3, 3}, 255, 4},
        {"equal size stretches", {0, 0, 4, 4}, 255, 16},
        {"enlarging stretches, no blend", {0, 0, 6, 6}, 127, 36},
        {"empty destination", {2, 2, 2, 5}, 255, 0},
        {"blended reduction", {0, 0, 2, 2}, 127, 0},
    };
    for (const Case& c : cases) {
        QImage canvas = gfx::NewCanvas(6, 6, kWhite);
        {
            gfx::Dc dc(canvas);
            gfx::ShrinkBlt(dc, c.destination, source, c.alpha);
        }
        int black = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                black += (canvas.pixel(x, y) | 0xFF000000u) == gfx::ToQRgb(kBlack);
        EXPECT_EQ(black, c.blackPixels) << c.name;
    }
}

// White source pixels are skipped so the red canvas shows through; the near-white pixel at (2, 1),
// drawn at offset (1, 1), lands on (3, 2) and prints as '?'.
TEST(Filters, CopyNonWhitePixelsLeavesWhiteOut) {
    QImage source = gfx::NewCanvas(3, 2, kWhite);
    source.setPixel(0, 0, qRgb(0, 0, 0));
    source.setPixel(2, 1, qRgb(0xFE, 0xFF, 0xFF)); // nearly white is copied
    QImage canvas = gfx::NewCanvas(6, 4, kRed);
    {
        gfx::Dc dc(canvas);
        gfx::CopyNonWhitePixels(dc, {1, 1}, {10, 10}, source);
    }
    EXPECT_EQ(Picture(canvas), "rrrrrr\nr#rrrr\nrrr?rr\nrrrrrr\n");

    // Scaled, one source pixel covers one logical unit.
    QImage scaled = gfx::NewCanvas(6, 4, kRed);
    {
        gfx::Dc dc(scaled);
        dc.SetMapMode(gfx::MapMode::Anisotropic);
        dc.SetViewportExt({2, 2});
        gfx::CopyNonWhitePixels(dc, {0, 0}, {1, 1}, source);
    }
    EXPECT_EQ(Picture(scaled), "##rrrr\n##rrrr\nrrrrrr\nrrrrrr\n");
}

// The strip is cut into icons of width 2, so the 6-pixel strip holds 3 icons and icon 1 starts at
// strip column 2. Indexes outside 0 to 2 draw nothing, and pixels in the colour given to the
// IconList are left out, so only the black pixel shows, at (1, 1).
TEST(Filters, IconListDrawsOnlyIconsItHas) {
    QImage strip = gfx::NewCanvas(6, 2, kWhite);
    strip.setPixel(2, 0, qRgb(0, 0, 0)); // icon 1, top-left
    const gfx::IconList icons(strip, 2, kWhite);
    ASSERT_EQ(icons.Count(), 3);
    for (int index : {-1, 3, 1000}) {
        QImage canvas = gfx::NewCanvas(3, 3, kRed);
        {
            gfx::Dc dc(canvas);
            icons.Draw(dc, index, {0, 0});
        }
        EXPECT_EQ(Picture(canvas), "rrr\nrrr\nrrr\n") << index;
    }
    QImage canvas = gfx::NewCanvas(3, 3, kRed);
    {
        gfx::Dc dc(canvas);
        icons.Draw(dc, 1, {1, 1});
    }
    EXPECT_EQ(Picture(canvas), "rrr\nr#r\nrrr\n");
}

// LineDDA lists the points of a line without its end point, in either direction; equal ends give
// no points, and from (0, 0) to (4, 2) it yields one point per step along the longer axis, 4 in
// all.
TEST(Filters, LineDdaLeavesOutTheEnd) {
    EXPECT_EQ(gfx::LineDDA({0, 0}, {3, 0}), (std::vector<QPoint>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(gfx::LineDDA({2, 2}, {0, 0}), (std::vector<QPoint>{{2, 2}, {1, 1}}));
    EXPECT_TRUE(gfx::LineDDA({5, 5}, {5, 5}).empty());
    EXPECT_EQ(gfx::LineDDA({0, 0}, {4, 2}).size(), 4u);
}
