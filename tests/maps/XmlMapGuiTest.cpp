/*
 * Checks the preview an XSL-template map draws into a device context. The map renders its preview
 * page through an IPageRenderer made by MakePreviewRenderer; CFakeRenderedXmlMap overrides that
 * factory to record each asked size and hand out a FakeRenderer, which records each address and
 * returns a solid red picture of that size. XmlMapPreviewTest sets the template list, creates the
 * map, draws the preview on a blue-filled 200 x 100 image and counts pixels of a given colour.
 */
#include "maps/XmlMap.h"

#include "platform/gfx/Dc.h"
#include "platform/gfx/Palette.h"
#include "support/GuiApplication.h"
#include "support/XslMapWorld.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Answers every page with a red picture of the asked size.
class FakeRenderer : public IPageRenderer {
public:
    // The renderer keeps a reference to the map's vector, so addresses stay recorded after the
    // renderer is gone.
    FakeRenderer(QSize size, std::vector<std::string>& urls) : m_size(size), m_urls(urls) {}
    QImage RenderPage(const std::string& url) override {
        m_urls.push_back(url);
        QImage picture(m_size, QImage::Format_RGB32);
        picture.fill(Qt::red);
        return picture;
    }

private:
    QSize m_size;
    std::vector<std::string>& m_urls;
};

class CFakeRenderedXmlMap : public CXmlMap {
public:
    using CXmlMap::CXmlMap;
    std::vector<std::string> urls;
    std::vector<QSize> sizes;

protected:
    // Each preview asks for a new renderer, so sizes holds one entry per render.
    std::unique_ptr<IPageRenderer> MakePreviewRenderer(QSize size) override {
        sizes.push_back(size);
        return std::make_unique<FakeRenderer>(size, urls);
    }
};

class XmlMapPreviewTest : public ::testing::Test, public XslMapWorld {
protected:
    void SetUp() override { EnsureGuiApplication(); }

    // The preview of the template drawn into a 200 x 100 picture.
    QImage Preview(const std::string& templateName, CFakeRenderedXmlMap** made = nullptr) {
        SetTemplates({templateName});
        map = std::make_unique<CFakeRenderedXmlMap>(CreateMapStyle(kStyleFirstXsl));
        map->Create();
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::blue);
        {
            gfx::Dc dc(image);
            map->DrawPreview(dc, {0, 0, 200, 100});
        }
        if (made)
            *made = map.get();
        return image;
    }
    // Alpha is forced on for both sides, so only the RGB values are compared.
    static int Count(const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) | 0xFF000000u) == (colour | 0xFF000000u);
        return n;
    }

    std::unique_ptr<CFakeRenderedXmlMap> map;
};

// For the 100-dot-high area the renderer is asked for 98 x 98, and 97 x 97 red pixels land in the
// image. The left edge is at x 51, which is (200 - 97) / 2 rounded down, and the top row is not
// red. No blue pixel is left, so the whole area is repainted.
TEST_F(XmlMapPreviewTest, ThePreviewPageIsRenderedAndCentred) {
    CFakeRenderedXmlMap* made = nullptr;
    const QImage image = Preview("A.xsl", &made);
    ASSERT_EQ(made->urls.size(), 1u);
    EXPECT_EQ(made->urls[0].rfind("file://", 0), 0u) << made->urls[0];
    EXPECT_NE(made->urls[0].find("TmpPreview.htm"), std::string::npos) << made->urls[0];
    ASSERT_EQ(made->sizes, std::vector<QSize>{QSize(98, 98)});
    // 97 x 97 of the picture, centred below the top edge, on the window colour.
    EXPECT_EQ(Count(image, qRgb(0xFF, 0, 0)), 97 * 97);
    EXPECT_EQ(image.pixel(51, 1) | 0xFF000000u, qRgb(0xFF, 0, 0));
    EXPECT_EQ(image.pixel(50, 1) | 0xFF000000u, qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(Count(image, qRgb(0, 0, 0xFF)), 0);
}

// A broken template renders nothing and writes a message instead: black pixels appear in the band
// from y 35 to 65, and none in the top 30 rows.
TEST_F(XmlMapPreviewTest, ABrokenStylesheetSaysSo) {
    CFakeRenderedXmlMap* made = nullptr;
    const QImage image = Preview("Broken.xsl", &made);
    EXPECT_TRUE(made->urls.empty());
    // Text in the window-text colour, roughly in the middle, nothing rendered.
    EXPECT_EQ(Count(image, qRgb(0xFF, 0, 0)), 0);
    EXPECT_GT(Count(image.copy(20, 35, 160, 30), qRgb(0, 0, 0)), 50);
    EXPECT_EQ(Count(image.copy(0, 0, 200, 30), qRgb(0, 0, 0)), 0);
}

} // namespace
