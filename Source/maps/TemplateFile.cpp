/*
 * Reads an HTML template into a list of pieces and notes where the first map marker stands. Text
 * bytes, head tags and line ends that follow one another merge into a single text run, and every
 * other token is kept as a piece of its own. The header and footer outputs write the pieces on
 * either side of that marker, leaving map markers out and filling in the site and program titles.
 * Each constructor runs Scan before anything else, since Scan sets the pieces, the marker index
 * and the UTF-8 flag that every other method reads.
 */
#include "maps/TemplateFile.h"

#include "foundation/Error.h"
#include "foundation/Prefs.h"
#include "foundation/ProductInfo.h"
#include "foundation/Utf8.h"
#include "foundation/XmlEscape.h"
#include "foundation/XmlParse.h"
#include "maps/PageLabels.h"
#include "maps/TemplateScanner.h"
#include "site/model/Web.h"

#include <optional>

std::string GetBuiltInTemplatePath() { return g_thePrefs->GetTemplatesFolder() + "Template.htm"; }

CTemplateFile::CTemplateFile(std::string path) : m_path(std::move(path)) {
    uint32_t code = 0;
    const std::optional<std::string> text = ReadWholeFile(m_path, code);
    if (!text)
        throw CTemplateError(ERR_TEMPLATE_MISSING, m_path, ERR_HERE);
    Scan(*text);
}

CTemplateFile::CTemplateFile(std::string path, std::string_view text) : m_path(std::move(path)) {
    Scan(text);
}

void CTemplateFile::Scan(std::string_view text) {
    m_utf8 = IsValidUtf8(text);
    CTemplateScanner scanner(text);
    for (int token; (token = scanner.Next()) != kTemplateEnd;) {
        // A line end is appended as "\n" whatever its bytes, so CR LF and a lone CR both come out
        // as LF. A head tag is kept as plain text. For example, "a\r\nb" scans as text, line end
        // and text, and becomes the single piece "a\nb".
        if (token == kTemplateLineEnd || token == kTemplateText || token == kTemplateHead) {
            // A new run starts only after a marker, so each marker keeps its place between the
            // runs around it.
            if (m_pieces.empty() || m_pieces.back().token != kTemplateText)
                m_pieces.push_back({kTemplateText, {}});
            m_pieces.back().text +=
                token == kTemplateLineEnd ? std::string_view("\n") : scanner.Text();
        } else {
            m_pieces.push_back({token, std::string(scanner.Text())});
        }
    }
    // The marker index starts at size(), which means "none". With no marker, OutputHeader then
    // writes every piece and OutputFooter writes nothing.
    m_firstMarker = m_pieces.size();
    for (std::size_t i = 0; i < m_pieces.size(); ++i)
        if (m_pieces[i].token == kTemplateMapMarker) {
            m_firstMarker = i;
            break;
        }
}

bool CTemplateFile::CheckValid() const { return m_utf8 && m_firstMarker < m_pieces.size(); }

void CTemplateFile::RequireValid() const {
    if (!CheckValid())
        throw CTemplateError(ERR_TEMPLATE_SAVE, m_path, ERR_HERE);
}

void CTemplateFile::OutputHeader(std::ostream& out) const { Output(out, 0, m_firstMarker); }

void CTemplateFile::OutputFooter(std::ostream& out) const {
    if (m_firstMarker < m_pieces.size())
        Output(out, m_firstMarker + 1, m_pieces.size());
}

void CTemplateFile::Output(std::ostream& out, std::size_t begin, std::size_t end) const {
    for (std::size_t i = begin; i < end; ++i) {
        const Piece& piece = m_pieces[i];
        switch (piece.token) {
        // Every map marker writes nothing, the later ones included. The map itself goes between
        // the header and the footer, which the caller writes.
        case kTemplateMapMarker: break;
        case kTemplateSiteTitle:
            // Page titles are crawled text: never markup here. Without a
            // main site there is no title to give, and the comment stays.
            if (g_theWeb && g_theWeb->GetMainSite())
                out << XmlEscapeText(GetHomePageTitle());
            else
                out << piece.text;
            break;
        case kTemplateAppTitle: out << GetProductTitle(); break;
        default: out << piece.text;
        }
    }
}
