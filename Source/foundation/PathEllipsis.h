#pragma once
// Paths shown in a field too narrow for them keep their start and their
// file name with an ellipsis between.
#include <QFont>
#include <QString>
#include <string>

// The path shortened in the middle so that it fits width pixels in font.
QString ElidePath(const QString& path, const QFont& font, int width);

// Sets a window's text (a QLabel, a QLineEdit...) to the path, shortened to
// the window's client width.
template <class Window>
void SetPathEllipsisText(Window& window, const std::string& path) {
    window.setText(
        ElidePath(QString::fromStdString(path), window.font(), window.contentsRect().width()));
}
