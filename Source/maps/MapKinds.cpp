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
    const int kind = GetMapStyleKind(styleId);
    for (const MapKind& k : m_kinds)
        if (k.styleId == kind)
            return &k;
    return nullptr;
}

const MapKind* CMapKinds::FindByMapClass(uint32_t tag) const noexcept {
    for (const MapKind& k : m_kinds)
        if (k.map.tag == tag)
            return &k;
    return nullptr;
}
