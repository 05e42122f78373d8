#include "maps/MapKinds.h"

#include "maps/MapStyleId.h"

#include <algorithm>

CMapKinds g_mapKinds;

void CMapKinds::Add(const MapKind& kind) {
    const auto it = std::find_if(m_kinds.begin(), m_kinds.end(),
                                 [&](const MapKind& k) { return k.styleId == kind.styleId; });
    if (it != m_kinds.end())
        *it = kind;
    else
        m_kinds.push_back(kind);
}

const MapKind* CMapKinds::Find(int styleId) const noexcept {
    const auto with = [this](int id) -> const MapKind* {
        for (const MapKind& k : m_kinds)
            if (k.styleId == id)
                return &k;
        return nullptr;
    };
    // A kind registered under a number of its own is found by it even where
    // the style list would take the number for an XSL template.
    if (const MapKind* kind = with(styleId))
        return kind;
    return with(GetMapStyleKind(styleId));
}

const MapKind* CMapKinds::FindByMapClass(uint32_t tag) const noexcept {
    for (const MapKind& k : m_kinds)
        if (k.map.tag == tag)
            return &k;
    return nullptr;
}
