#pragma once
// The net map ("3D Buttons"): the logo at the top, a row of large bevelled
// buttons for the top pages, each heading a column of smaller buttons for
// the pages below it, joined by dotted lines. One picture, no sub-maps;
// every button links to its page.
#include "maps/ImageMap.h"
#include "maps/NetMapStyle.h"
#include "maps/NetRes.h"

#include <QFont>

#include <memory>
#include <optional>
#include <vector>

class NetDottedPath;

// Kinds of NetMapNode.
enum NetNodeKind : int {
    kNetNotPlaced = 0,
    kNetLogo = 1,
    kNetLargeButton = 2,
    kNetColumnButton = 3,
    kNetSmallButton = 4,
};

// One placed page.
struct NetMapNode {
    CPage* page = nullptr;
    int parent = -1; // the record the connector comes from
    int level = 0;   // 0 the home page
    int column = 0;  // the layout's counters when the record was placed
    int row = 0;
    gfx::Rect cell;   // the room the record takes
    gfx::Rect button; // what is drawn, and the page's link area
    int kind = kNetNotPlaced;
    bool drawn = true; // its cell and button fitted into the map
};

class CNetMap : public CImageMap {
public:
    static constexpr uint32_t kClassId = FourCC("NetM");

    // The site-file reader's map: both levels 0 until read, no label font.
    CNetMap();
    // Levels from the main site's home page, the label font from the style.
    explicit CNetMap(std::unique_ptr<CMapStyle> style);

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    uint32_t GetClassId() const override { return kClassId; }

    void Create() override;
    void Redraw() override;
    void Draw(gfx::Dc& dc) override;
    void Save(const std::string& path, int flags, int depth) override;
    gfx::Rect GetPageRect(const CPage& page) const override;

    const std::vector<NetMapNode>& GetNodes() const { return m_nodes; }
    int GetLevelLimit() const { return m_levelLimit; }
    int GetCompactLevel() const { return m_compactLevel; }

private:
    const CNetMapStyle& Style() const { return StyleAs<CNetMapStyle>(); }
    void Layout();
    void LayoutNode(CPage& page, int parent, int level);
    // Places record index, whose parent and predecessors are placed.
    void Place(std::size_t index, int rel);
    void DrawNode(gfx::Dc& dc, const NetMapNode& node, NetDottedPath& dots);
    void DrawBevelButton(gfx::Dc& dc, const NetMapNode& node);
    void DrawConnector(gfx::Dc& dc, const NetMapNode& node, NetDottedPath& dots);

    int m_levelLimit = 0;
    int m_compactLevel = 0;
    // The home page's bonus level while laying out.
    int m_bonus = 0;
    int m_column = 0;
    int m_row = 0;
    std::optional<QFont> m_labelFont;
    std::unique_ptr<CNetRes> m_res;
    std::vector<NetMapNode> m_nodes;
};
