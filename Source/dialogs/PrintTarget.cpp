#include "dialogs/PrintTarget.h"

#include <QPrinter>

CPrinterTarget::CPrinterTarget(QPrinter& printer) : m_printer(printer) {
    // The printable corner is the origin, as on the devices maps were made for.
    m_printer.setFullPage(false);
    m_painter.begin(&m_printer);
}

int CPrinterTarget::DpiX() const { return m_printer.logicalDpiX(); }

int CPrinterTarget::DpiY() const { return m_printer.logicalDpiY(); }

QSize CPrinterTarget::PageSize() const {
    return m_printer.pageRect(QPrinter::DevicePixel).size().toSize();
}

bool CPrinterTarget::NewPage() { return m_printer.newPage(); }
