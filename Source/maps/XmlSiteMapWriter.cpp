/*
 * Writes the XML site map by walking the page tree from the home page. WriteXmlSiteMap opens the
 * file, and CXmlSiteMapWriter writes the head, then one nested page element per visible tree node
 * with optional meta and link lists. The closing sitemap tag follows, and the stream is checked
 * after closing. All text goes through Escape, which keeps the output valid UTF-8, or pure ASCII
 * when kXmlAsciiOnly asks for it.
 */
#include "maps/XmlSiteMapWriter.h"

#include "foundation/DateTime.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/ProductInfo.h"
#include "foundation/StackSpace.h"
#include "foundation/Utf8.h"
#include "foundation/XmlEscape.h"
#include "platform/SystemError.h"
#include "site/model/ContentKind.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/TreePageStruct.h"

#include <cerrno>
#include <fstream>

namespace {

constexpr int kLastPreviewPageId = 500;
// Nested pages beyond this depth are left out: the XML reader (and so every
// stylesheet) refuses documents nested more than 256 elements deep.
constexpr int kMaxPageDepth = 250;

// One UTF-8 sequence at p, or U+FFFD for a byte that starts none; p moves
// past what was read.
char32_t NextCodePoint(const unsigned char*& p, const unsigned char* end) {
    const unsigned char lead = *p++;
    // extra counts the continuation bytes. A lead of 0xC2–0xDF needs 1, 0xE0–0xEF needs 2 and
    // 0xF0–0xF4 needs 3. Leads 0x80–0xC1 get -1, and leads above 0xF4 are rejected below.
    int extra = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
    if (lead < 0x80)
        return lead;
    // A bad lead, or a sequence cut off by the end, gives U+FFFD after consuming that one byte
    // only.
    if (extra < 0 || lead > 0xF4 || end - p < extra)
        return 0xFFFD;
    // 0x3F >> extra keeps the lead's payload bits. For example, C3 A9 gives (0xC3 & 0x1F) << 6 |
    // 0x29 = 0xE9.
    char32_t cp = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        // A byte that is not a continuation ends the sequence without being consumed, so the next
        // call reads it as a lead.
        if ((p[i] & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // This rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF and
    // surrogates.
    if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    p += extra;
    return cp;
}

class CXmlSiteMapWriter {
public:
    CXmlSiteMapWriter(std::ofstream& out, int flags, const XmlSiteMapSource& source)
        : m_out(out), m_flags(flags), m_source(source) {}

    void WriteHead() {
        m_out << "<?xml version=\"1.0\" encoding=\""
              << ((m_flags & kXmlAsciiOnly) ? "ASCII" : "UTF-8") << "\"?>\n<!-- "
              << Escape(GetProductTitle()) << " -->\n\n<sitemap name=\""
              << Escape(m_source.siteTitle) << "\">\n";
    }
    void WritePage(const CPage& page, int depth = 1) {
        // A page without its own link is skipped together with its subtree.
        if (!page.GetOwnLink())
            return;
        if ((m_flags & kXmlPreviewPages) && page.GetPageId() > kLastPreviewPageId)
            return;
        int status = page.GetStatus();
        // Redirect statuses other than 304 are written as 200: 301 becomes 200, and 304 stays.
        if (status >= 300 && status <= 399 && status != 304)
            status = 200;
        m_out << "<page pageid=\"" << page.GetPageId() << "\" status=\"" << status << "\" title=\""
              << Escape(m_source.label(page)) << "\" uri=\"" << Escape(m_source.address(page))
              << "\" offsite=\"" << (page.GetOwnLink()->GetLocality() == kLocalityOtherSite ? 1 : 0)
              << "\" linktype=\"" << page.GetOwnLink()->GetType() << "\" thumbnail=\""
              << Escape(m_source.picture(page, m_flags)) << '"';
        // A zero time means no Last-Modified value, and the attribute is left out.
        if (const uint64_t modified = page.GetHeaders().lastModified; modified > 0)
            m_out << " timemodified=\"" << FileTimeToW3CDate(modified) << '"';
        if (m_flags & kXmlMimeType)
            m_out << " type=\"" << Escape(GetContentKind(page.GetEffectiveMimeType().View()))
                  << "\" mime-type=\"" << Escape(page.GetMimeType().View()) << '"';
        m_out << ">\n";
        if (m_flags & kXmlMetaData)
            for (const auto& [name, value] : page.GetMeta())
                m_out << "<meta name='" << Escape(name.View()) << "' value='"
                      << Escape(value.View()) << "'/>";
        if (m_flags & kXmlLinks)
            WriteLinks(page);
        // Deeper than the stack allows, the subtree is left out; the
        // document still ends properly.
        if (depth < kMaxPageDepth && HasStackSpace()) {
            const CTreePageStruct* node = page.GetNode();
            // Only visible children are followed, and tree nodes without a page are passed over.
            for (const CTreePageStruct* child = node ? node->GetFirstVisibleChild() : nullptr;
                 child; child = child->GetNextVisibleSibling())
                if (child->GetPage())
                    WritePage(*child->GetPage(), depth + 1);
        }
        m_out << "</page>\n";
    }

private:
    void WriteLinks(const CPage& page) {
        m_out << "<links-in>\n";
        // Fragment links are left out of both lists, and a missing page is written as id 0.
        for (const CLink* link : page.GetInLinks())
            if (link->GetLocality() != kLocalityFragment)
                m_out << "<link ref-pageid=\"" << PageId(link->GetSourcePage()) << "\"/>\n";
        m_out << "</links-in>\n<links-out>\n";
        for (const auto& link : page.GetOutLinks())
            if (link->GetLocality() != kLocalityFragment)
                m_out << "<link target-pageid=\"" << PageId(link->GetTargetPage()) << "\"/>\n";
        m_out << "</links-out>\n";
    }
    static int PageId(const CPage* page) { return page ? page->GetPageId() : 0; }

    // XML-escaped, with every character that is not ASCII written as a
    // reference when the document declares ASCII; bytes that are no UTF-8
    // become U+FFFD either way, so the document stays well-formed.
    std::string Escape(std::string_view text) const {
        // The text is escaped first. In UTF-8 mode, valid output is returned as it is. Otherwise
        // each code point is decoded: ASCII stays as it is, other characters become references (é
        // as &#233;) or are re-encoded, and bad bytes become U+FFFD.
        const std::string escaped = XmlEscapeText(text);
        const bool ascii = (m_flags & kXmlAsciiOnly) != 0;
        if (!ascii && IsValidUtf8(escaped))
            return escaped;
        std::string out;
        out.reserve(escaped.size());
        const auto* p = reinterpret_cast<const unsigned char*>(escaped.data());
        const auto* const end = p + escaped.size();
        while (p < end) {
            const char32_t cp = NextCodePoint(p, end);
            if (cp < 0x80)
                out += static_cast<char>(cp);
            else if (ascii)
                out += "&#" + std::to_string(static_cast<uint32_t>(cp)) + ";";
            else
                AppendUtf8(out, cp);
        }
        return out;
    }

    std::ofstream& m_out;
    int m_flags;
    const XmlSiteMapSource& m_source;
};

} // namespace

void WriteXmlSiteMap(const std::string& path, int flags, const XmlSiteMapSource& source) {
    try {
        // Binary mode writes newlines as they are, and trunc replaces any older file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out)
            throw CWriteError(sys::Win32CodeFromErrno(errno), path, ERR_HERE);
        CXmlSiteMapWriter writer(out, flags, source);
        writer.WriteHead();
        // With kXmlHeadOnly, or without a home page, the document holds only the head and the
        // closing tag.
        if (!(flags & kXmlHeadOnly) && source.home)
            writer.WritePage(*source.home);
        out << "</sitemap>\n";
        // close() flushes the buffer, so the stream state is checked after it. When errno is 0,
        // the error is given as ENOSPC.
        out.close();
        // A full disk shows here, not as a broken document far away.
        if (!out)
            throw CWriteError(sys::Win32CodeFromErrno(errno ? errno : ENOSPC), path, ERR_HERE);
    } catch (const CError&) {
        // Logged and rethrown, so callers receive the original CWriteError.
        g_theLog.Printf(LOG_ERROR, "CXmlMap::WriteXml failed\n");
        throw;
    }
}
