#pragma once
// The style of an XSL-template map: which stylesheet of the "XSL Templates"
// list draws it and the values of the user parameters that stylesheet
// declares. Its MapStyleId is 100 + the template's place in the list, which
// changes when stylesheets are added or removed, so a site file finds its
// template again by name.
#include "maps/MapStyle.h"
#include "maps/MapStyleId.h"
#include "maps/XslMapTemplate.h"

class CXmlMapStyle : public CMapStyle {
public:
    static constexpr uint32_t kClassId = FourCC("XmlS");

    // The site-file reader's style: kStyleFirstXsl until read.
    CXmlMapStyle() : CXmlMapStyle(kStyleFirstXsl) {}
    // The style of the template at styleId - 100 in the "XSL Templates"
    // list; no template name when there is no such entry.
    explicit CXmlMapStyle(int styleId);
    CXmlMapStyle(const CXmlMapStyle&) = default;

    // After reading, the id is the stored template's place in the current
    // list: else the stored place while it lies in the list, else the first
    // template, else (no templates) kStyleFirstXsl with no template name.
    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    int32_t CountObjects() const override;
    uint32_t GetClassId() const override { return kClassId; }
    std::unique_ptr<CMapStyle> Clone() const override;
    int GetStyleId() const override { return m_styleId; }

    const std::string& GetTemplateName() const { return m_templateName; }
    // The stylesheet: the map-templates folder followed by the template name.
    std::string GetXslPath() const;
    // Reads the parameters the stylesheet declares (LoadXslParams). A
    // stylesheet that cannot be read: the XML service's error.
    void LoadParams();

    XmlMapParams& Params() { return m_params; }
    const XmlMapParams& Params() const { return m_params; }

private:
    int m_styleId;
    std::string m_templateName;
    XmlMapParams m_params;
};
