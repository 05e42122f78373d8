/*
 * A persistent page-tree node for one site, stored under the "SiTS" tag at version 1. It holds a
 * pointer to its site and does not own it; the default constructor leaves it null until SetSite.
 * CreateChild makes an owned page node for each page placed below it.
 */
#pragma once
// The page-tree root of a site.
#include "site/model/PersistentObj.h"

#include <memory>

class CPage;
class CSite;
class CTreePageStruct;

class CTreeSiteStruct : public CPersistent<FourCC("SiTS"), 1> {
public:
    CTreeSiteStruct() = default;
    explicit CTreeSiteStruct(CSite* site) : m_site(site) {}
    ~CTreeSiteStruct() override = default;

    CSite* GetSite() const { return m_site; }
    void SetSite(CSite* site) { m_site = site; }
    std::unique_ptr<CTreePageStruct> CreateChild(CPage* page);

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;

private:
    CSite* m_site = nullptr;
};
