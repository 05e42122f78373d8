#pragma once
// The root of the page tree; it wraps the web.
#include <memory>

class CSite;
class CTreeSiteStruct;
class CWeb;

class CTreeWebStruct {
public:
    CTreeWebStruct() = default;
    explicit CTreeWebStruct(CWeb* web) : m_web(web) {}
    virtual ~CTreeWebStruct() = default;

    CWeb* GetWeb() const { return m_web; }
    void SetWeb(CWeb* web) { m_web = web; }
    // Builds the main site's tree.
    void Build(int flag);
    std::unique_ptr<CTreeSiteStruct> CreateChild(CSite* site);

private:
    CWeb* m_web = nullptr;
};
