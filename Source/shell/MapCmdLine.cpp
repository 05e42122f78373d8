/*
 * Turns the program's arguments into switches and plain parameters, and checks whether they make a
 * usable unattended run. Parse looks at each argument once: SwitchName decides whether it is a
 * known switch, and if not, Absolute may make a relative path absolute. ParseParam then places the
 * value by its order among the arguments. GetUnattendedProblem reads only the fields that parsing
 * filled. AsksForUnattendedRun parses with no start folder, so no path is resolved and the file
 * system is never touched.
 */
#include "shell/MapCmdLine.h"

#include "platform/AsciiNoCase.h"

#include <filesystem>
#include <string_view>

namespace {

namespace fs = std::filesystem;

constexpr const char* kSwitchNames[] = {"automap",   "publish", "unittest",
                                        "testsuite", "restart", "log"};

// "http:", "file:", "mailto:" ...: an address, kept as typed.
bool HasScheme(const std::string& text) {
    const std::size_t colon = text.find(':');
    // The first character must be a letter, so "1a:b" is no scheme, and "C:\x" stops here with its
    // colon at index 1.
    if (colon == std::string::npos || colon < 2) // "C:" is no scheme worth keeping either
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = text[i];
        const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alpha && !(i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return false;
    }
    return true;
}

// Paths starting with "/", addresses with a scheme, and every argument when startupDir is empty
// come back unchanged. With "/home/u" and "../a.site", the site extension alone is enough, and the
// result is "/home/a.site".
std::string Absolute(const std::string& param, const std::string& startupDir) {
    if (param.empty() || param[0] == '/' || HasScheme(param) || startupDir.empty())
        return param;
    const fs::path candidate = fs::path(startupDir) / param;
    std::error_code error;
    if (IsSiteFileExtension(param) || fs::exists(candidate, error))
        return candidate.lexically_normal().string();
    return param; // an address typed without its scheme ("example.com")
}

} // namespace

bool IsSiteFileExtension(const std::string& path) {
    // This finds the last dot or slash, so for "dir.v/file" a slash comes after the dot and there
    // is no extension. A bare ".SIT" counts, because lower-casing gives ".sit".
    const std::size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.')
        return false;
    const std::string extension = LowerAscii(std::string_view(path).substr(dot));
    return extension == ".site" || extension == ".sit";
}

std::string CMapCmdLine::SwitchName(const std::string& arg) {
    std::string_view name(arg);
    // "--" is tested before "-": in the other order, "--log" would leave "-log" and match nothing.
    // "/home/u/a.site" loses its "/" but matches no known name, so it stays a plain parameter.
    if (name.starts_with("--"))
        name.remove_prefix(2);
    else if (name.starts_with("/") || name.starts_with("-"))
        name.remove_prefix(1);
    else
        return {};
    const std::string lower = LowerAscii(name);
    for (const char* known : kSwitchNames)
        if (lower == known)
            return lower;
    return {};
}

bool CMapCmdLine::AsksForUnattendedRun(const std::vector<std::string>& args) {
    CMapCmdLine line;
    // An empty start folder makes Absolute return every argument as given.
    line.Parse(args, {});
    return line.IsUnattended();
}

void CMapCmdLine::Parse(const std::vector<std::string>& args, const std::string& startupDir) {
    for (const std::string& arg : args) {
        const std::string name = SwitchName(arg);
        // A switch goes on as its lower-case name, and any other argument as the path Absolute
        // made of it.
        ParseParam(name.empty() ? Absolute(arg, startupDir) : name, !name.empty());
    }
}

void CMapCmdLine::ParseParam(const std::string& param, bool isSwitch) {
    if (isSwitch) {
        if (param == "automap")
            m_bAutomap = true;
        else if (param == "publish")
            m_bPublish = true;
        else if (param == "unittest")
            m_bUnitTest = true;
        else if (param == "testsuite")
            m_bTestSuite = true;
        else if (param == "restart")
            m_bRestart = true;
        else if (param == "log")
            m_bLog = true;
        return;
    }
    // Placement depends on order. With "a.site /PUBLISH x", a.site becomes the file name, because
    // publish is not yet set, and x becomes the site. With "/PUBLISH a.site" alone, a.site is
    // taken as the site, and the file name stays empty.
    if (m_bPublish && m_strPublishSite.empty())
        m_strPublishSite = param;
    else if (m_strFileName.empty())
        m_strFileName = param;
    else
        m_extraParams.push_back(param);
}

// The checks run in this order and only the first problem is reported. Of several extra
// parameters, only the first is named.
std::string CMapCmdLine::GetUnattendedProblem() const {
    if (!IsUnattended())
        return {};
    if (m_strFileName.empty())
        return "/AUTOMAP needs the site file to update";
    if (!IsSiteFileExtension(m_strFileName))
        return "/AUTOMAP needs a site file (.site): " + m_strFileName;
    if (m_bPublish && m_strPublishSite.empty())
        return "/PUBLISH needs the name of a publishing site";
    if (!m_extraParams.empty())
        return "more than one file given: " + m_extraParams.front();
    return {};
}
