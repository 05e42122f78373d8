#pragma once
// Small map kinds for tests of the map base until the real kinds are built:
// their own tags, styles without settings of their own, a one-line map page,
// and switches that make a layout or a save fail.
#include "maps/MapKinds.h"
#include "maps/MapStyle.h"
#include "maps/SiteMap.h"

#include <string>

template <uint32_t Tag, int StyleId>
class CTestMapStyle : public CMapStyle {
public:
    static constexpr uint32_t kClassId = Tag;
    uint32_t GetClassId() const override { return kClassId; }
    int GetStyleId() const override { return StyleId; }
    std::unique_ptr<CMapStyle> Clone() const override {
        return std::make_unique<CTestMapStyle>(*this);
    }
};

// What the test maps do, for every map of the kinds.
struct TestMapSwitches {
    inline static bool failCreate = false;
    inline static bool failTemplate = false;
    inline static int created = 0;
};

template <uint32_t Tag>
class CTestMap : public CSiteMap {
public:
    static constexpr uint32_t kClassId = Tag;
    CTestMap() : CSiteMap(nullptr) {}
    explicit CTestMap(std::unique_ptr<CMapStyle> style) : CSiteMap(std::move(style)) {}
    uint32_t GetClassId() const override { return kClassId; }

    void Create() override;
    void Save(const std::string& path, int flags, int depth) override;
};

// Numbers no program style uses, so that the test kinds and the real ones
// can be registered together.
inline constexpr int kTestStyleA = -1000;
inline constexpr int kTestStyleB = -1001;

using CTestStyleA = CTestMapStyle<FourCC("TsAS"), kTestStyleA>;
using CTestMapA = CTestMap<FourCC("TsAM")>;
using CTestStyleB = CTestMapStyle<FourCC("TsBS"), kTestStyleB>;
using CTestMapB = CTestMap<FourCC("TsBM")>;

// Registers both kinds in g_mapKinds and every stored class of the program
// in g_persistentClasses, and clears the switches.
void RegisterTestMapKinds();
