/*
 * Records each printed sheet as a QPicture through one QPainter that moves from picture to
 * picture, then replays a sheet onto a white image or onto a device that only gathers text. The
 * constructor begins the first picture. NewPage ends the current picture, begins the next and
 * balances the print loop's save and restore, while Finish, also called by the destructor, ends
 * the last one. Texts plays a copy of a sheet through TextDevice, whose TextEngine stores each
 * text item with its point mapped by the latest transform, into a vector owned by the caller.
 */
#include "support/RecordingPrintTarget.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>

namespace {

// A device that draws nothing and notes every text drawn on it.
class TextEngine : public QPaintEngine {
public:
    // Holds a reference to the caller's vector, which must outlive the engine.
    explicit TextEngine(std::vector<RecordingPrintTarget::Text>& texts)
        : QPaintEngine(QPaintEngine::AllFeatures), m_texts(texts) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Only the transform is tracked, because it is all drawTextItem needs to turn a text's point
    // into device dots.
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    // Everything else is drawn nowhere.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        m_texts.push_back({item.text(), m_transform.map(p)});
    }
    Type type() const override { return User; }

private:
    std::vector<RecordingPrintTarget::Text>& m_texts;
    QTransform m_transform;
};

class TextDevice : public QPaintDevice {
public:
    TextDevice(QSize size, int dpi, std::vector<RecordingPrintTarget::Text>& texts)
        : m_size(size), m_dpi(dpi), m_engine(texts) {}
    ~TextDevice() override = default;
    // The engine is returned from a const method, which is why m_engine is mutable.
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    // Width, height and every resolution come from the constructor, with depth fixed at 32 and a
    // pixel ratio of 1; any other metric falls back to QPaintDevice.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return m_dpi;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_size;
    int m_dpi;
    mutable TextEngine m_engine;
};

} // namespace

// The first picture is begun at once, so Painter() can be drawn on before any NewPage.
RecordingPrintTarget::RecordingPrintTarget(int dpi, QSize pageSize)
    : m_dpi(dpi), m_pageSize(pageSize) {
    m_pages.push_back(std::make_unique<QPicture>());
    m_painter.begin(m_pages.back().get());
}

RecordingPrintTarget::~RecordingPrintTarget() { Finish(); }

bool RecordingPrintTarget::NewPage() {
    // A printer keeps its painter from sheet to sheet; a picture is ended.
    // The loop's drawing context saved the painter once when it began and
    // restores it when it ends, so the new sheet's painter is saved once too.
    m_painter.restore();
    m_painter.end();
    m_pages.push_back(std::make_unique<QPicture>());
    // The result of begin reaches the print loop, while save runs whether or not the sheet began.
    const bool begun = m_painter.begin(m_pages.back().get());
    m_painter.save();
    return begun;
}

// The isActive check lets the destructor call this again after an explicit Finish.
void RecordingPrintTarget::Finish() {
    if (m_painter.isActive())
        m_painter.end();
}

std::vector<RecordingPrintTarget::Text> RecordingPrintTarget::Texts(int page) const {
    std::vector<Text> texts;
    // at() throws for a page index outside the recorded sheets.
    QPicture picture = *m_pages.at(std::size_t(page));
    // At the picture's own resolution, so that playing it scales nothing.
    TextDevice device(m_pageSize, picture.logicalDpiX(), texts);
    QPainter painter(&device);
    picture.play(&painter);
    return texts;
}

QImage RecordingPrintTarget::Image(int page) const {
    QPicture picture = *m_pages.at(std::size_t(page));
    QImage image(m_pageSize, QImage::Format_RGB32);
    // The conversion uses 0.0254 metres per inch, so 300 dpi gives 11811 dots per metre.
    image.setDotsPerMeterX(qRound(picture.logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(picture.logicalDpiY() / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    picture.play(&painter);
    return image;
}

// The rect is clipped to the image, so an empty intersection gives false. The alpha byte is masked
// off, and any RGB other than pure white counts as ink.
bool HasInk(const QImage& image, const QRect& rect) {
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return true;
    return false;
}
