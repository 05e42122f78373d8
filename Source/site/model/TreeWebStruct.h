/*
 * The persistent top node of the page tree, stored under the "WbTS" tag at version 1. It points at
 * the web without owning it; the default constructor leaves it null until SetWeb. CreateChild
 * makes an owned site node for each site placed below it.
 */
#pragma once
// The root of the page tree; it wraps the web.
#include "site/model/PersistentObj.h"

#include <memory>

class CSite;
class CTreeSiteStruct;
class CWeb;

class CTreeWebStruct : public CPersistent<FourCC("WbTS"), 1> {
public:
    CTreeWebStruct() = default;
    explicit CTreeWebStruct(CWeb* web) : m_web(web) {}
    ~CTreeWebStruct() override = default;

    CWeb* GetWeb() const { return m_web; }
    void SetWeb(CWeb* web) { m_web = web; }
    std::unique_ptr<CTreeSiteStruct> CreateChild(CSite* site);

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;

private:
    CWeb* m_web = nullptr;
};
