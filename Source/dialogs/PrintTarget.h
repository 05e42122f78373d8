#pragma once
// What the print loop draws on: a painter over one sheet at a time, its
// resolution and the printable size in device dots, with the painter's
// origin at the printable corner. The printer and the preview are one
// target; tests record pages instead.
#include <QPainter>
#include <QSize>

class QPrinter;

class IPrintTarget {
public:
    virtual ~IPrintTarget() = default;

    virtual QPainter& Painter() = 0;
    virtual int DpiX() const = 0;
    virtual int DpiY() const = 0;
    // The printable part of the sheet, in device dots.
    virtual QSize PageSize() const = 0;
    // Ends the sheet and starts the next; false when the device refuses.
    virtual bool NewPage() = 0;
};

class CPrinterTarget final : public IPrintTarget {
public:
    // Begins painting on printer; IsActive tells whether it could.
    explicit CPrinterTarget(QPrinter& printer);
    bool IsActive() const { return m_painter.isActive(); }

    QPainter& Painter() override { return m_painter; }
    int DpiX() const override;
    int DpiY() const override;
    QSize PageSize() const override;
    bool NewPage() override;

private:
    QPrinter& m_printer;
    QPainter m_painter;
};
