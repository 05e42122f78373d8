#include "maps/PageSetup.h"

#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

#include <algorithm>

void CPageSetup::Read(CObjIStream& in) {
    if (in.GetObjectVersion() < 2) {
        // The first layout kept printer names and margins that no longer
        // mean anything.
        for (int i = 0; i < 3; ++i)
            in.ReadString();
        for (int i = 0; i < 4; ++i)
            in.ReadShort();
    }
    hAlign = in.ReadShort();
    vAlign = in.ReadShort();
    scale = in.ReadLong();
    // A scale of 0 would print nothing and a huge one overflow the mapping.
    if (scale >= 0)
        scale = std::clamp(scale, kMinScale, kMaxScale);
    for (int& field : fields)
        field = in.ReadShort();
    const StreamRect area = in.ReadRect();
    printArea = gfx::Rect{area.left, area.top, area.right, area.bottom};
    if (in.GetObjectVersion() >= 2) {
        devMode = in.ReadGlobal();
        devNames = in.ReadGlobal();
    }
}

void CPageSetup::Write(CObjOStream& out) const {
    out.WriteShort(uint16_t(hAlign));
    out.WriteShort(uint16_t(vAlign));
    out.WriteLong(scale);
    for (int field : fields)
        out.WriteShort(uint16_t(field));
    const gfx::Rect area = printArea.value_or(gfx::Rect{});
    out.WriteRect({area.left, area.top, area.right, area.bottom});
    out.WriteGlobal(devMode);
    out.WriteGlobal(devNames);
}
