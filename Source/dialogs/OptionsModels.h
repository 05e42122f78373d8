#pragma once
// What the pages of the Options sheet show and write: each loads from the
// settings, takes the controls' values and applies them, with no widget.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CPrefs;

// The lines of a list box's text (split at CR and LF, empty lines dropped),
// each kept once at the place of its last occurrence.
std::vector<std::string> SplitListText(std::string_view text);
// The entries one a line, as the box shows them.
std::string JoinListText(const std::vector<std::string>& entries);
// The host an additional-domains line names: any "scheme://", user and
// port dropped and the text cut at the first "/".
std::string DomainOfLine(std::string_view line);

struct BlockPageModel {
    std::string blocked; // one pattern a line
    bool obeyRobots = false;
    bool ignoreCgi = false;

    static BlockPageModel Load(const CPrefs& prefs);
    void Apply(CPrefs& prefs) const;
};

struct LinksPageModel {
    bool imageMaps = false;
    bool javaParams = false;
    bool javaScript = false; // switches page checking on
    bool upwardLinks = false;

    static LinksPageModel Load(const CPrefs& prefs);
    void Apply(CPrefs& prefs) const;
};

struct SubsitePageModel {
    bool relatedDomains = false;
    std::string domains; // one a line

    static SubsitePageModel Load(const CPrefs& prefs);
    void Apply(CPrefs& prefs) const;
};

// The two external tools: the command whose menu text names the tool, and
// its Tool Paths entry.
struct ToolRow {
    unsigned command;
    const char* menuText;
    std::size_t entry;
};
const std::vector<ToolRow>& ToolRows();
// The menu text without its mnemonic marks ("View &Source": "View Source").
std::string ToolName(const ToolRow& row);
// The path shown for the row: its entry, or the hint to browse for one.
std::string ToolPathText(const CPrefs& prefs, const ToolRow& row);
// The widths of the name and path columns for the widest name and path
// texts and the list's client width.
std::pair<int, int> ToolColumnWidths(int widestName, int widestPath, int clientWidth);

struct RobotsPageModel {
    static constexpr int kEntireSite = 0x7ffffffe;
    static constexpr int kShownDepthForEntireSite = 3;
    static constexpr int kMinDelaySlider = 0;
    static constexpr int kMaxDelaySlider = 100;
    static constexpr int kMinTimeoutSlider = 10;
    static constexpr int kMaxTimeoutSlider = 3600;
    static constexpr int kMinDepth = 1;
    static constexpr int kMaxDepth = 12;

    int delaySlider = 0;
    int timeoutSlider = kMinTimeoutSlider;
    bool entireSite = true;
    std::string depthText;
    int userAgent = -1; // the radio selected; -1 none

    static RobotsPageModel Load(const CPrefs& prefs);
    // The labels beside the sliders.
    static std::string DelayLabel(int slider);
    static std::string TimeoutLabel(int slider);
    // The message for a depth out of range, or nothing when it may be stored.
    std::optional<std::string> Validate() const;
    // Writes the values; true when the user agent changed, which takes
    // effect only after a restart. With no radio selected the stored agent
    // stays as it is.
    bool Apply(CPrefs& prefs) const;
};
