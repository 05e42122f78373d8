#pragma once
// The "Whats New" combo of the Map Style dialog: each item shows its text
// and, after it, the marker that the maps put beside new pages (item n is
// marker n; item 0, "Unmarked", has none).
#include <QComboBox>
#include <QImage>

class CWhatsNewCombo final : public QComboBox {
public:
    static constexpr int kItemWidth = 25;
    static constexpr int kItemHeight = 16;

    explicit CWhatsNewCombo(QWidget* parent);

    // Draws item in rect in the text colour: its text 2 pixels in, the
    // marker 4 pixels after the text.
    void DrawItem(QPainter& painter, const QRect& rect, int item, const QColor& text) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_markers; // the markers side by side, white left out
};
