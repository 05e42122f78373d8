#pragma once
// The page-setup dialog's picture of the sheet: the paper in proportion,
// the part the printer reaches, the map's preview placed as the dialog
// sets it (drawn maps) or grey lines (text maps), and a mark for each
// header and footer field in use.
#include <QWidget>

class CPageSetupDlg;

class CPageSetupSample : public QWidget {
public:
    explicit CPageSetupSample(const CPageSetupDlg& dialog, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {180, 220}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawMap(QPainter& painter, const QRect& printable, double dotsPerInch);

    const CPageSetupDlg& m_dialog;
};
