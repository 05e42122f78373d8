#pragma once
// What the Map Style dialog does to the maps, without a widget. The preview
// is the current map until another style is chosen, then a map the dialog
// owns. OK makes the preview the current map and its style the default;
// Cancel puts back the copy of the current map's style kept at the start.
#include <QImage>
#include <QSize>

#include <memory>
#include <optional>
#include <string>

class CMapStyle;
class CSiteMap;

class CStyleDialogModel {
public:
    static constexpr int kMinDays = 1;
    static constexpr int kMaxDays = 365;

    // current: the program's current map, which must have a style.
    explicit CStyleDialogModel(CSiteMap& current);
    ~CStyleDialogModel();
    CStyleDialogModel(const CStyleDialogModel&) = delete;
    CStyleDialogModel& operator=(const CStyleDialogModel&) = delete;

    CSiteMap& GetPreview() const { return *m_preview; }
    bool IsPreviewCurrent() const { return m_preview == m_current; }
    const CMapStyle& GetStyle() const;
    int GetStyleId() const;
    // The preview's style, to change. A change to the current map's own
    // style is remembered: Cancel puts the saved copy back even when another
    // style was chosen after it.
    CMapStyle& EditStyle();

    // The preview becomes a new map of a new style of that number, which
    // takes the shared options (labels, addresses, icons, font, template)
    // of the style shown so far. Nothing while a change is under way.
    // Throws CError: when the new map could not be made, the preview is
    // the current map again.
    void ChooseStyle(int styleId);
    // The preview laid out again after its style changed.
    void Relayout();
    // The preview drawn into a picture of that size on the window colour.
    QImage DrawPreview(QSize size) const;

    // OK: NewPageDays takes days, the preview is laid out in full, its
    // files written and shown, and it becomes the current map (with the
    // print choices of the map it replaces) and its style the default.
    // Throws CError; the maps are then as they were.
    void Apply(int days);
    // Cancel: the current map gets its saved style back when it was changed.
    void Cancel();

    // The days a text gives when it is a whole number in range.
    static std::optional<int> ParseDays(const std::string& text);
    // What the user is told about a days text out of range.
    static std::string DaysRangeMessage();

private:
    void DropOwnPreview();

    CSiteMap* m_current;
    CSiteMap* m_preview;
    std::unique_ptr<CSiteMap> m_ownPreview;
    std::unique_ptr<CMapStyle> m_savedStyle;
    bool m_currentChanged = false;
    bool m_changing = false;
    bool m_done = false;
};
