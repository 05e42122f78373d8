/*
 * Draws and edits a 3 x 3 choice of cell that places the map on the sheet. Clicks and arrow keys
 * go through SetPosition, which clamps the column and row to 0 to 2. It repaints and calls the
 * change callback only when the cell actually moves. The cell arithmetic comes from GridCellAt and
 * StepGridCell in the page-setup model.
 */
#include "dialogs/PosGrid.h"

#include "dialogs/PageSetupModel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

CPosGrid::CPosGrid(QWidget* parent) : QWidget(parent) {
    // Strong focus lets the grid take focus by tab and by click, so the arrow keys reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CPosGrid::SetPosition(int column, int row) {
    column = std::clamp(column, 0, 2);
    row = std::clamp(row, 0, 2);
    // Setting the current cell again neither repaints nor calls the callback.
    if (column == m_column && row == m_row)
        return;
    m_column = column;
    m_row = row;
    update();
    if (m_onChanged)
        m_onChanged();
}

void CPosGrid::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    const QPalette& colors = palette();
    const bool enabled = isEnabled();
    // Colours follow the enabled state, which is why changeEvent repaints on EnabledChange.
    const QColor selected = enabled ? colors.color(QPalette::Highlight)
                                    : colors.color(QPalette::Disabled, QPalette::Text);
    const QColor other = enabled ? colors.color(QPalette::Base) : colors.color(QPalette::Button);
    // Integer division: with a width of 61, each cell is 20 pixels wide and the last pixel column
    // is left to the outer frame.
    const int cellWidth = width() / 3, cellHeight = height() / 3;
    painter.setPen(colors.color(QPalette::WindowText));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // One pixel larger, so that neighbours share their borders.
            const QRect cell(column * cellWidth, row * cellHeight, cellWidth, cellHeight);
            painter.fillRect(cell, column == m_column && row == m_row ? selected : other);
            painter.drawRect(cell);
        }
    // The outer frame closes the right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(2, 2, -2, -2);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void CPosGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    SetPosition(GridCellAt(at.x(), width()), GridCellAt(at.y(), height()));
}

void CPosGrid::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    // Each arrow key moves one axis and wraps: Left from column 0 goes to column 2.
    case Qt::Key_Left: SetPosition(StepGridCell(m_column, -1), m_row); break;
    case Qt::Key_Right: SetPosition(StepGridCell(m_column, +1), m_row); break;
    case Qt::Key_Up: SetPosition(m_column, StepGridCell(m_row, -1)); break;
    case Qt::Key_Down: SetPosition(m_column, StepGridCell(m_row, +1)); break;
    // Other keys, Tab among them, go to the base class so focus moving and shortcuts still work.
    default: QWidget::keyPressEvent(event); return;
    }
}

void CPosGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}
