/*
 * Shortens a path in its middle with Qt's font metrics so that it fits a pixel width.
 */
#include "foundation/PathEllipsis.h"

#include <QFontMetrics>

QString ElidePath(const QString& path, const QFont& font, int width) {
    return QFontMetrics(font).elidedText(path, Qt::ElideMiddle, width);
}
