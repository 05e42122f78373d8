/*
 * Binds an XSL map style to an entry of the XSL templates list in the preferences. The constructor
 * picks the entry by the style id's offset from kStyleFirstXsl. Read matches the stored template
 * name against the current list and sets the id from the match. GetXslPath and LoadParams locate
 * the stylesheet and read its declared parameters into the style's parameter slots.
 */
#include "maps/XmlMapStyle.h"

#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "foundation/XmlDoc.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

#include <algorithm>

namespace {

const std::vector<std::string>& Templates() {
    // Without preferences an empty list is returned, so every lookup behaves as if there were no
    // templates.
    static const std::vector<std::string> none;
    return g_thePrefs ? g_thePrefs->XslTemplates.GetEntries() : none;
}

} // namespace

CXmlMapStyle::CXmlMapStyle(int styleId) : m_styleId(styleId) {
    const std::vector<std::string>& templates = Templates();
    // Computed as long long, so a very negative styleId cannot overflow. kStyleFirstXsl + 2 picks
    // the third entry.
    const long long index = static_cast<long long>(styleId) - kStyleFirstXsl;
    if (index >= 0 && index < static_cast<long long>(templates.size()))
        m_templateName = templates[std::size_t(index)];
}

void CXmlMapStyle::Read(CObjIStream& in) {
    CMapStyle::Read(in);
    const int storedId = in.ReadLong();
    m_templateName = in.ReadString();
    for (CXmlMapParam& param : m_params)
        in.ReadObjectInto(param);

    // A stored id is only a hint: it may come from a list that has changed
    // since, or from a damaged file.
    const std::vector<std::string>& templates = Templates();
    const auto count = static_cast<long long>(templates.size());
    const auto found = std::find(templates.begin(), templates.end(), m_templateName);
    long long index = found - templates.begin();
    // The stored name wins. Only a name missing from the list falls back to the stored id's place.
    if (found == templates.end())
        index = static_cast<long long>(storedId) - kStyleFirstXsl;
    // With 4 templates, a stored id of kStyleFirstXsl + 7 is out of range and becomes the first
    // template.
    if (index < 0 || index >= count)
        index = 0;
    m_styleId = kStyleFirstXsl + static_cast<int>(index);
    // With an empty list the index is 0 and the name is cleared, so no element is read.
    m_templateName = count > 0 ? templates[std::size_t(index)] : std::string();
    g_theLog.Printf(LOG_TRACE, "CXmlMapStyle::Read\n");
}

void CXmlMapStyle::Write(CObjOStream& out) const {
    CMapStyle::Write(out);
    out.WriteLong(m_styleId);
    out.WriteString(m_templateName);
    for (const CXmlMapParam& param : m_params)
        out.WriteObject(&param);
    g_theLog.Printf(LOG_TRACE, "CXmlMapStyle::Write\n");
}

int32_t CXmlMapStyle::CountObjects() const {
    // Each parameter slot counts as one stored object, since Write writes each with WriteObject.
    return CMapStyle::CountObjects() + static_cast<int32_t>(m_params.size());
}

std::unique_ptr<CMapStyle> CXmlMapStyle::Clone() const {
    return std::make_unique<CXmlMapStyle>(*this);
}

std::string CXmlMapStyle::GetXslPath() const {
    return (g_thePrefs ? g_thePrefs->GetTemplateMapsFolder() : std::string()) + m_templateName;
}

void CXmlMapStyle::LoadParams() {
    CXmlDoc stylesheet;
    stylesheet.Load(GetXslPath());
    LoadXslParams(stylesheet, m_params);
}
