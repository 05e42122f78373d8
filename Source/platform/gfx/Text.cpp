/*
 * Turns a string and DrawText format bits into measured lines. Prefixes are stripped unless
 * DT_NOPREFIX is set, and carriage returns are dropped. The text is then laid out as one line, as
 * one line per paragraph, or wrapped at blanks with DT_WORDBREAK. Each line's width comes from the
 * font metrics, and an over-wide line is shortened by Elide, a binary search for the longest start
 * that still fits with the ellipsis.
 */
#include "platform/gfx/Text.h"

#include <QStringList>

#include <algorithm>

namespace gfx {

namespace {

const QString kEllipsis = QStringLiteral("...");

QString StripPrefixes(const QString& text) {
    QString out;
    out.reserve(text.size());
    // A lone '&' at the very end has no next character, so it is kept as it is.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i; // "&&" keeps one ampersand, "&x" keeps x
        out += text[i];
    }
    return out;
}

// The longest start of s that fits in width together with "...".
QString Elide(const QFontMetrics& fm, const QString& s, int width) {
    qsizetype lo = 0, hi = s.size();
    while (lo < hi) {
        // Rounds up so lo always moves: with lo 2 and hi 3, mid is 3, where rounding down would
        // give 2 and loop forever. If not even the ellipsis alone fits, lo stays 0 and the result
        // is just "...".
        const qsizetype mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(s.left(mid) + kEllipsis) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    if (lo > 0 && s[lo - 1].isHighSurrogate())
        --lo; // never half a character
    return s.left(lo) + kEllipsis;
}

TextLine Line(const QFontMetrics& fm, QString text) {
    const int width = fm.horizontalAdvance(text);
    return {std::move(text), width};
}

} // namespace

TextLayout LayoutText(const QFontMetrics& fm, const QString& input, int width, unsigned format) {
    QString text = (format & DT_NOPREFIX) ? input : StripPrefixes(input);
    text.remove(u'\r');
    const bool ellipsis = format & DT_END_ELLIPSIS;
    TextLayout layout;

    if (format & DT_SINGLELINE) {
        text.replace(u'\n', u' ');
        TextLine line = Line(fm, text);
        // widest is the width before eliding, so it can exceed the box.
        layout.widest = line.width;
        if (ellipsis && line.width > width)
            line = Line(fm, Elide(fm, text, width));
        layout.lines.push_back(std::move(line));
        return layout;
    }

    const QStringList paragraphs = text.split(u'\n');
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        if (!(format & DT_WORDBREAK)) {
            TextLine line = Line(fm, paragraphs[p]);
            layout.widest = std::max(layout.widest, line.width);
            if (ellipsis && line.width > width)
                line = Line(fm, Elide(fm, paragraphs[p], width));
            layout.lines.push_back(std::move(line));
            continue;
        }
        // Empty parts are skipped, so a run of blanks becomes one blank, and an empty paragraph
        // still yields one empty line.
        const QStringList words = paragraphs[p].split(u' ', Qt::SkipEmptyParts);
        QString current;
        for (const QString& word : words) {
            layout.widest = std::max(layout.widest, fm.horizontalAdvance(word));
            const QString candidate = current.isEmpty() ? word : current + u' ' + word;
            // The first word of a line is taken whatever its width. With width 50, if "ab cd"
            // measures 45 and "ab cd efgh" 70, the lines are "ab cd" and "efgh".
            if (current.isEmpty() || fm.horizontalAdvance(candidate) <= width) {
                current = candidate;
            } else {
                layout.lines.push_back(Line(fm, current));
                current = word;
            }
        }
        layout.lines.push_back(Line(fm, current));
    }
    // Only the text's last word gets the ellipsis; a word too wide earlier
    // is cut by the box.
    if (ellipsis && (format & DT_WORDBREAK) && layout.lines.back().width > width)
        layout.lines.back() = Line(fm, Elide(fm, layout.lines.back().text, width));
    return layout;
}

} // namespace gfx
