#pragma once
// The page-tree root of a site.
#include "site/PersistentObj.h"

#include <memory>

class CPage;
class CSite;
class CTreePageStruct;

class CTreeSiteStruct : public CPersistentObj {
public:
    CTreeSiteStruct() = default;
    explicit CTreeSiteStruct(CSite* site) : m_site(site) {}
    ~CTreeSiteStruct() override = default;

    CSite* GetSite() const { return m_site; }
    void SetSite(CSite* site) { m_site = site; }
    // Builds the tree from the home page's node.
    void Build(int flag);
    std::unique_ptr<CTreePageStruct> CreateChild(CPage* page);

    // Stored as 'SiTS' version 1.
    static constexpr uint32_t kClassId = FourCC("SiTS");
    static constexpr uint16_t kVersion = 1;
    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    uint32_t GetClassId() const override { return kClassId; }
    uint16_t GetVersion() const override { return kVersion; }

private:
    CSite* m_site = nullptr;
};
