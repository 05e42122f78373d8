#pragma once
// The 3 x 3 grid that places the map on the sheet: a click selects the cell
// under the pointer, the arrow keys move the selection with wrap-around,
// and every change of position is reported.
#include <QWidget>

#include <functional>

class CPosGrid : public QWidget {
public:
    explicit CPosGrid(QWidget* parent = nullptr);

    int Column() const { return m_column; }
    int Row() const { return m_row; }
    // Repaints and reports only when the position changes.
    void SetPosition(int column, int row);
    void SetOnChanged(std::function<void()> onChanged) { m_onChanged = std::move(onChanged); }

    QSize sizeHint() const override { return {60, 60}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int m_column = 1;
    int m_row = 1;
    std::function<void()> m_onChanged;
};
