#include "maps/TemplateFile.h"

#include "foundation/Error.h"
#include "foundation/ProductInfo.h"
#include "foundation/Utf8.h"
#include "foundation/XmlEscape.h"
#include "maps/PageLabels.h"
#include "maps/TemplateScanner.h"
#include "site/Web.h"

#include <filesystem>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

CTemplateFile::CTemplateFile(std::string path) : m_path(std::move(path)) {
    // A folder opens for reading but never reads: it is no template either.
    std::error_code error;
    std::unique_ptr<std::FILE, FileCloser> file;
    if (!std::filesystem::is_directory(m_path, error))
        file.reset(std::fopen(m_path.c_str(), "rb"));
    if (!file)
        throw CTemplateError(ERR_TEMPLATE_MISSING, m_path, ERR_HERE);
    Read(file.get());
}

CTemplateFile::CTemplateFile(std::FILE* file, std::string path) : m_path(std::move(path)) {
    Read(file);
}

void CTemplateFile::Read(std::FILE* file) {
    CTemplateScanner scanner(file);
    std::string raw;
    for (int token; (token = scanner.Next()) != kTemplateEnd;) {
        raw += scanner.Text();
        if (token == kTemplateLineEnd || token == kTemplateText || token == kTemplateHead) {
            if (m_pieces.empty() || m_pieces.back().token != kTemplateText)
                m_pieces.push_back({kTemplateText, {}});
            m_pieces.back().text +=
                token == kTemplateLineEnd ? std::string_view("\n") : scanner.Text();
        } else {
            m_pieces.push_back({token, std::string(scanner.Text())});
        }
    }
    m_utf8 = IsValidUtf8(raw);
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
