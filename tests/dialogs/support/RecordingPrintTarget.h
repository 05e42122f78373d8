#pragma once
// A print target that keeps each sheet as a picture at a fixed resolution,
// and reads back what a sheet shows: its pixels and the texts drawn on it.
// It serves the print loop, which draws through one drawing context.
#include "dialogs/PrintTarget.h"

#include <QImage>
#include <QPicture>
#include <QPointF>
#include <QString>

#include <memory>
#include <vector>

class RecordingPrintTarget : public IPrintTarget {
public:
    RecordingPrintTarget(int dpi, QSize pageSize);
    ~RecordingPrintTarget() override;

    QPainter& Painter() override { return m_painter; }
    int DpiX() const override { return m_dpi; }
    int DpiY() const override { return m_dpi; }
    QSize PageSize() const override { return m_pageSize; }
    bool NewPage() override;

    // Ends the sheet being drawn; the target takes no more drawing.
    void Finish();
    // The sheets drawn (after Finish).
    int PageCount() const { return int(m_pages.size()); }

    struct Text {
        QString text;
        QPointF baseline; // the start of the text's baseline, in device dots
    };
    std::vector<Text> Texts(int page) const;
    // The sheet on white.
    QImage Image(int page) const;

private:
    int m_dpi;
    QSize m_pageSize;
    std::vector<std::unique_ptr<QPicture>> m_pages;
    QPainter m_painter;
};

// Whether some pixel inside rect is not white.
bool HasInk(const QImage& image, const QRect& rect);
