#pragma once
// The page-tree root of a site.
#include <memory>

class CPage;
class CSite;
class CTreePageStruct;

class CTreeSiteStruct {
public:
    CTreeSiteStruct() = default;
    explicit CTreeSiteStruct(CSite* site) : m_site(site) {}
    virtual ~CTreeSiteStruct() = default;

    CSite* GetSite() const { return m_site; }
    // Builds the tree from the home page's node.
    void Build(int flag);
    std::unique_ptr<CTreePageStruct> CreateChild(CPage* page);

private:
    CSite* m_site = nullptr;
};
