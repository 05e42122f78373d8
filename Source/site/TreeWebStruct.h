#pragma once
// The root of the page tree; it wraps the web.
#include "site/PersistentObj.h"

#include <memory>

class CSite;
class CTreeSiteStruct;
class CWeb;

class CTreeWebStruct : public CPersistentObj {
public:
    CTreeWebStruct() = default;
    explicit CTreeWebStruct(CWeb* web) : m_web(web) {}
    ~CTreeWebStruct() override = default;

    CWeb* GetWeb() const { return m_web; }
    void SetWeb(CWeb* web) { m_web = web; }
    // Builds the main site's tree.
    void Build(int flag);
    std::unique_ptr<CTreeSiteStruct> CreateChild(CSite* site);

    // Stored as 'WbTS' version 1.
    static constexpr uint32_t kClassId = FourCC("WbTS");
    static constexpr uint16_t kVersion = 1;
    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    uint32_t GetClassId() const override { return kClassId; }
    uint16_t GetVersion() const override { return kVersion; }

private:
    CWeb* m_web = nullptr;
};
