/*
 * Shows each item as its text followed by a marker picture cut from a strip, both in the drop-down
 * list and in the closed box. The constructor builds the strip once and installs a delegate that
 * paints list rows by calling back into DrawItem, so both places share one drawing routine.
 * paintEvent lets the style draw the box without text, then draws the current item itself into the
 * edit field.
 */
#include "dialogs/WhatsNewCombo.h"

#include "foundation/BuiltinPictures.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kTextInset = 2;
constexpr int kMarkerGap = 4;
// The strip holds 5 cells of kItemWidth; DrawItem draws a marker only for items 1 to 4.
constexpr int kMarkers = 5;

class CWhatsNewDelegate final : public QStyledItemDelegate {
public:
    // The combo is passed as the delegate's Qt parent, so the delegate goes away with the combo it
    // keeps a reference to.
    explicit CWhatsNewDelegate(const CWhatsNewCombo& combo)
        : QStyledItemDelegate(const_cast<CWhatsNewCombo*>(&combo)), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        // Colours come from the combo's palette, so list rows match the closed box that paintEvent
        // draws.
        const QPalette& colors = m_combo.palette();
        painter->fillRect(option.rect,
                          colors.color(selected ? QPalette::Highlight : QPalette::Base));
        m_combo.DrawItem(*painter, option.rect, index.row(),
                         colors.color(selected ? QPalette::HighlightedText : QPalette::Text));
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // Copies only the QStyleOption part (state, rect, palette) of the view option into the
            // focus option.
            focus.QStyleOption::operator=(option);
            m_combo.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
        }
    }
    // Room for the text, the gap and one marker; text measuring 60 x 14 gives 60 + 4 + 25 = 89
    // wide and max(14, 16) = 16 high.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize text = QStyledItemDelegate::sizeHint(option, index);
        return {text.width() + kMarkerGap + CWhatsNewCombo::kItemWidth,
                std::max(text.height(), CWhatsNewCombo::kItemHeight)};
    }

private:
    const CWhatsNewCombo& m_combo;
};

} // namespace

CWhatsNewCombo::CWhatsNewCombo(QWidget* parent) : QComboBox(parent) {
    // Every pixel whose RGB is pure white becomes fully transparent, so the white background
    // around the markers and the blank first cell draw as nothing.
    QImage strip = LoadBitmapResource(IDB_MAP_ICONS_25).convertToFormat(QImage::Format_ARGB32);
    // The strip's white is its mask.
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if ((strip.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                strip.setPixel(x, y, 0);
    m_markers = strip;
    setItemDelegate(new CWhatsNewDelegate(*this));
    setMinimumContentsLength(12);
}

void CWhatsNewCombo::DrawItem(QPainter& painter, const QRect& rect, int item,
                              const QColor& text) const {
    // With rect.left() 0 the text starts at 2; a label advancing 40 pixels puts the marker at 2 +
    // 40 + 4 = 46.
    const QRect textRect = rect.adjusted(kTextInset, 0, 0, 0);
    const QString label = itemText(item);
    painter.setPen(text);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
    // Item 0, items past the strip and a strip that failed to load get text only.
    if (item <= 0 || item >= kMarkers || m_markers.isNull())
        return;
    const int x = textRect.left() + painter.fontMetrics().horizontalAdvance(label) + kMarkerGap;
    // Centres the 16-pixel marker: a 20-pixel row gives a top offset of (20 - 16) / 2 = 2.
    const int y = rect.top() + (rect.height() - kItemHeight) / 2;
    // Item 2 copies strip columns 50 to 74.
    painter.drawImage(QPoint(x, y), m_markers,
                      QRect(item * kItemWidth, 0, kItemWidth, kItemHeight));
}

void CWhatsNewCombo::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With the text cleared the style draws only frame and arrow; DrawItem then supplies text and
    // marker, which would otherwise show the text twice.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Keeps a long label or its marker from running over the arrow.
    painter.setClipRect(field);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    DrawItem(painter, field, currentIndex(), palette().color(group, QPalette::ButtonText));
}
