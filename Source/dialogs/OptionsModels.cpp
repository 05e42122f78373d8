/*
 * Converts between CPrefs and the plain models behind the Options pages. Each model's Load turns
 * settings into control values, and its Apply writes them back. Long flags are read as set when
 * nonzero and written as 0 or 1. The list helpers convert a box's multi-line text to and from
 * entry vectors; they touch no widget, so they can be exercised alone.
 */
#include "dialogs/OptionsModels.h"

#include "foundation/Prefs.h"
#include "foundation/StringTable.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <unordered_set>

namespace {

constexpr unsigned kIdsUseBrowse = 40025;
constexpr int kNameExtra = 40;
constexpr int kPathExtra = 20;

bool Checked(const CPrefsLong& value) { return value != 0; }

// Trims spaces and tabs, then requires from_chars to consume the whole text and the result to lie
// in 1 to 12. " 5 " gives 5, while "5a", "13", "+5" and "" give nothing.
std::optional<int> ParseDepth(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    int depth = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), depth);
    if (error != std::errc() || end != text.data() + text.size() ||
        depth < RobotsPageModel::kMinDepth || depth > RobotsPageModel::kMaxDepth)
        return std::nullopt;
    return depth;
}

} // namespace

// Lines are views into text. For example, "a\r\nb\n\na\n" yields the lines a, b, a; the empty
// piece between CR and LF is skipped, and the result is b, a.
std::vector<std::string> SplitListText(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        if (end > 0)
            lines.push_back(text.substr(0, end));
        // Clamping covers a last line without a terminator, where end equals the size.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    // A pasted list may hold thousands: one pass from the end keeps each
    // entry's last occurrence.
    std::unordered_set<std::string_view> seen;
    std::vector<std::string> entries;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (seen.insert(*line).second)
            entries.emplace_back(*line);
    std::reverse(entries.begin(), entries.end());
    return entries;
}

// Every entry, including the last, is followed by a newline; an empty vector gives an empty
// string.
std::string JoinListText(const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& entry : entries)
        text += entry + "\n";
    return text;
}

std::string DomainOfLine(std::string_view line) {
    // Every scheme is dropped, not only "http://": "https:" would match no host.
    if (const std::size_t scheme = line.find("://"); scheme != std::string_view::npos)
        line.remove_prefix(scheme + 3);
    line = line.substr(0, line.find('/'));
    if (const std::size_t user = line.rfind('@'); user != std::string_view::npos)
        line.remove_prefix(user + 1);
    // For a bracketed host, only "]:" marks a port, because the colons inside the brackets belong
    // to the address.
    const std::size_t port = line.starts_with('[') ? line.find("]:") : line.find(':');
    if (port != std::string_view::npos)
        line = line.substr(0, line.starts_with('[') ? port + 1 : port);
    return std::string(line);
}

BlockPageModel BlockPageModel::Load(const CPrefs& prefs) {
    return {JoinListText(prefs.BlockedUrlList.GetEntries()), Checked(prefs.UseRobotProtocol),
            Checked(prefs.IgnoreCGIScripts)};
}

void BlockPageModel::Apply(CPrefs& prefs) const {
    prefs.BlockedUrlList.SetEntries(SplitListText(blocked));
    prefs.UseRobotProtocol = obeyRobots ? 1 : 0;
    prefs.IgnoreCGIScripts = ignoreCgi ? 1 : 0;
}

LinksPageModel LinksPageModel::Load(const CPrefs& prefs) {
    // upwardLinks is the inverse of UseDirPaths, and Apply inverts it back.
    return {Checked(prefs.UseAreaTags), Checked(prefs.UseParamTags), Checked(prefs.ParseJavaScript),
            !Checked(prefs.UseDirPaths)};
}

void LinksPageModel::Apply(CPrefs& prefs) const {
    prefs.UseAreaTags = imageMaps ? 1 : 0;
    prefs.UseParamTags = javaParams ? 1 : 0;
    prefs.ParseJavaScript = javaScript ? 1 : 0;
    prefs.UseDirPaths = upwardLinks ? 0 : 1;
}

SubsitePageModel SubsitePageModel::Load(const CPrefs& prefs) {
    return {Checked(prefs.VisitSubDomains), JoinListText(prefs.SubsiteUrlList.GetEntries())};
}

void SubsitePageModel::Apply(CPrefs& prefs) const {
    prefs.VisitSubDomains = relatedDomains ? 1 : 0;
    std::string hosts;
    for (const std::string& line : SplitListText(domains))
        hosts += DomainOfLine(line) + "\n";
    prefs.SubsiteUrlList.SetEntries(SplitListText(hosts));
}

const std::vector<ToolRow>& ToolRows() {
    // Each row pairs a command number with its menu text and its index in ToolPaths.
    static const std::vector<ToolRow> rows = {{32812, "&Edit", 0}, {32816, "View &Source", 1}};
    return rows;
}

// A single '&' is dropped and "&&" yields one '&'; for example, "A&&B" gives "A&B", and a trailing
// '&' is dropped.
std::string ToolName(const ToolRow& row) {
    std::string name;
    for (const char* c = row.menuText; *c; ++c)
        if (*c != '&' || c[1] == '&')
            name += *c == '&' ? *++c : *c;
    return name;
}

std::string ToolPathText(const CPrefs& prefs, const ToolRow& row) {
    const std::string* path = prefs.ToolPaths.GetPrefsListItem(row.entry);
    // A missing or empty entry shows the browse hint string instead.
    return path && !path->empty() ? *path : LoadStringResource(kIdsUseBrowse);
}

std::pair<int, int> ToolColumnWidths(int widestName, int widestPath, int clientWidth) {
    const int name = widestName + kNameExtra;
    // The path column fills the rest of the list exactly, so that no scroll
    // bar appears for a list that fits.
    const int path = widestPath + name < clientWidth ? clientWidth - name : widestPath + kPathExtra;
    return {name, path};
}

RobotsPageModel RobotsPageModel::Load(const CPrefs& prefs) {
    RobotsPageModel model;
    // The stored values are 100 and 1000 times the slider positions. A PageDelay of 2500 gives 25,
    // and a PageTimeout of 5000 gives 5, which is raised to 10.
    model.delaySlider = std::clamp(prefs.PageDelay / 100, kMinDelaySlider, kMaxDelaySlider);
    model.timeoutSlider =
        std::clamp(prefs.PageTimeout / 1000, kMinTimeoutSlider, kMaxTimeoutSlider);
    model.entireSite = prefs.CrawlDepth == kEntireSite;
    model.depthText =
        std::to_string(model.entireSite ? kShownDepthForEntireSite : prefs.CrawlDepth.Get());
    // Only the stored agents 0 and 1 select a radio; any other value leaves none selected.
    model.userAgent = prefs.UserAgent == 0 || prefs.UserAgent == 1 ? prefs.UserAgent.Get() : -1;
    return model;
}

std::string RobotsPageModel::DelayLabel(int slider) {
    char text[64];
    // For example, slider 25 gives "2.5 secs delay per page".
    std::snprintf(text, sizeof text, "%.1f secs delay per page", slider * 100 / 1000.0);
    return text;
}

std::string RobotsPageModel::TimeoutLabel(int slider) {
    char text[64];
    // For example, slider 125 gives "2:05 min:sec".
    std::snprintf(text, sizeof text, "%d:%2.2d min:sec", slider / 60, slider % 60);
    return text;
}

std::optional<std::string> RobotsPageModel::Validate() const {
    if (entireSite || ParseDepth(depthText))
        return std::nullopt;
    return "Please enter an integer between " + std::to_string(kMinDepth) + " and " +
           std::to_string(kMaxDepth) + ".";
}

bool RobotsPageModel::Apply(CPrefs& prefs) const {
    // Depth text that fails to parse stores kEntireSite; Validate returns a message for that same
    // text.
    prefs.CrawlDepth = entireSite ? kEntireSite : ParseDepth(depthText).value_or(kEntireSite);
    prefs.PageDelay = delaySlider * 100;
    prefs.PageTimeout = timeoutSlider * 1000;
    // With no radio selected, the stored agent is kept and no change is reported.
    if (userAgent < 0)
        return false;
    const bool changed = userAgent != prefs.UserAgent;
    prefs.UserAgent = userAgent;
    return changed;
}
