#pragma once
// The kinds of map the program can make: for each MapStyleId its style and
// map classes. The code that builds a kind registers it in
// RegisterMapKinds; the factories and the site-file reader find it here.
#include "foundation/Global.h"
#include "site/store/PersistentClasses.h"

#include <memory>
#include <type_traits>
#include <vector>

class CMapStyle;
class CSiteMap;

struct MapKind {
    // The kind's MapStyleId (kStyleFirstXsl for every XSL template).
    int styleId;
    PersistentClassInfo style;
    PersistentClassInfo map;
    // A style with default settings for a style number of this kind.
    std::unique_ptr<CMapStyle> (*createStyle)(int styleId);
    // A map of this kind that takes ownership of the style.
    std::unique_ptr<CSiteMap> (*createMap)(std::unique_ptr<CMapStyle> style);
};

// The kind of Style (constructible from the style number, or by default)
// drawn by Map (constructible from its style, and by default for the reader).
template <class Style, class Map>
MapKind MakeMapKind(int styleId) {
    return {styleId,
            {[]() -> std::unique_ptr<CPersistentObj> { return std::make_unique<Style>(); },
             Style::kClassId, Style::kVersion},
            {[]() -> std::unique_ptr<CPersistentObj> { return std::make_unique<Map>(); },
             Map::kClassId, Map::kVersion},
            [](int id) -> std::unique_ptr<CMapStyle> {
                if constexpr (std::is_constructible_v<Style, int>)
                    return std::make_unique<Style>(id);
                else
                    return (void)id, std::make_unique<Style>();
            },
            [](std::unique_ptr<CMapStyle> style) -> std::unique_ptr<CSiteMap> {
                return std::make_unique<Map>(std::move(style));
            }};
}

class CMapKinds {
public:
    constexpr CMapKinds() = default;

    // A kind registered again replaces the earlier record.
    void Add(const MapKind& kind);
    // The kind registered under a style number, else the kind the number
    // stands for (XSL numbers share one), or nullptr.
    const MapKind* Find(int styleId) const noexcept;
    // The kind whose map class has tag, or nullptr.
    const MapKind* FindByMapClass(uint32_t tag) const noexcept;
    const std::vector<MapKind>& Kinds() const noexcept { return m_kinds; }

private:
    std::vector<MapKind> m_kinds;
};

// The program's kinds, filled once at start-up by RegisterMapKinds.
extern CMapKinds g_mapKinds;

// Registers every kind of map built so far.
void RegisterMapKinds(CMapKinds& kinds);
