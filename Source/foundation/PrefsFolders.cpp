/*
 * Finds the program's data root and derives every folder CPrefs uses from it, each ending in "/".
 * Also makes a private temporary folder for each run, lists XSL stylesheets in a stable order, and
 * reads the tool-candidate file. Filesystem errors are absorbed: they give defaults or empty
 * results, never exceptions.
 */
#include "foundation/PrefsFolders.h"

#include "foundation/FolderUtil.h"
#include "foundation/UserFolders.h"
#include "platform/AsciiNoCase.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Set by SetDataRoot; empty means the root is searched for on each call.
std::string g_dataRootOverride;

std::string AsFolder(const fs::path& path) {
    std::string text = path.string();
    // Appends "/" when missing, so "" becomes "/".
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

std::string DefaultDataRoot() {
    std::error_code ec;
    // The executable's folder comes from /proc/self/exe; when that fails, the current folder
    // stands in.
    const fs::path exeFolder = fs::read_symlink("/proc/self/exe", ec).parent_path();
    if (ec)
        return AsFolder(fs::current_path(ec));
    // When no Templates folder sits next to the executable, ../share/zelvaro is used if it exists.
    if (!fs::is_directory(exeFolder / "Templates", ec)) {
        const fs::path shared = exeFolder.parent_path() / "share" / "zelvaro";
        if (fs::is_directory(shared, ec))
            return AsFolder(shared);
    }
    return AsFolder(exeFolder);
}

// The folder when it is a real folder of this user; made private again.
bool IsOwnFolder(const std::string& folder) {
    struct stat st;
    // lstat does not follow links, so only a real folder owned by the effective user passes; chmod
    // then makes it private (0700) again.
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           ::chmod(folder.c_str(), 0700) == 0;
}

} // namespace

std::string GetDataRoot() {
    return g_dataRootOverride.empty() ? DefaultDataRoot() : g_dataRootOverride;
}

void SetDataRoot(std::string folder) {
    g_dataRootOverride = folder.empty() ? std::string() : AsFolder(folder);
}

CPrefsFolders CPrefsFolders::Compute() {
    CPrefsFolders f;
    f.program = GetDataRoot();
    f.graphics = f.program + "Graphics/";
    f.help = f.program + "Help/";
    f.templates = f.program + "Templates/";
    f.templateMaps = f.templates + "Maps/";
    f.templateReports = f.templates + "Reports/";
    f.exportMaps = f.program + "Exports/Maps/";
    f.schemas = f.program + "Schemas/";
    f.rules = f.program + "Rules/";
    f.ruleUpdateFile = f.rules + "current.ruleset";
    const std::string user = GetUserDataFolder();
    f.userSchemas = user + "Schemas/";
    f.userRules = user + "Rules/";
    f.userRuleUpdateFile = f.userRules + "current.ruleset";
    std::error_code ec;
    // The user's folders are created on every computation; failures are ignored.
    fs::create_directories(f.userSchemas, ec);
    fs::create_directories(f.userRules, ec);
    f.helpFile = f.help + "Quorb.htm";
    f.welcomePage = f.help + "App/welcome.htm";
    return f;
}

std::string MakeRunTempFolder(const std::string& tempRoot, long pid) {
    // With tempRoot "/tmp" and pid 42 this gives "/tmp/Zelvaro42".
    const std::string folder = AsFolder(tempRoot) + "Zelvaro" + std::to_string(pid);
    if (::mkdir(folder.c_str(), 0700) == 0)
        return folder + "/";
    if (errno == EEXIST) {
        // An existing folder of this user is emptied and reused.
        if (IsOwnFolder(folder)) {
            DeleteFolderContents(folder);
            return folder + "/";
        }
        // A link or a file takes no part in this run; someone else's folder
        // cannot be removed, and then the run goes elsewhere.
        struct stat st;
        // A file or link of that name is removed and a real folder made in its place.
        if (::lstat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
            ::unlink(folder.c_str()) == 0 && ::mkdir(folder.c_str(), 0700) == 0)
            return folder + "/";
    }
    // Otherwise mkdtemp makes a fresh unique folder; "" on failure, which CPrefs treats as having
    // no temporary folder.
    std::string unique = folder + "-XXXXXX";
    return ::mkdtemp(unique.data()) ? unique + "/" : std::string();
}

std::vector<std::string> ListXslFiles(const std::string& folder, bool dropBeta) {
    std::vector<std::string> names;
    std::error_code ec;
    // Any iteration error quietly ends the listing; a missing folder gives an empty list.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        if (!it->is_regular_file(ignored))
            continue;
        std::string name = it->path().filename().string();
        // Only stylesheets: "a.xsl.bak" and "a.xsl~" are an editor's copies.
        if (!EndsWithNoCase(name, ".xsl") && !EndsWithNoCase(name, ".xslt"))
            continue;
        if (dropBeta && name.find(" Beta.") != std::string::npos)
            continue;
        names.push_back(std::move(name));
    }
    const LessNoCase less;
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        // Case-insensitive order, with byte order breaking ties so the result is deterministic:
        // "A.xsl" sorts before "a.xsl".
        return less(a, b) || (!less(b, a) && a < b);
    });
    return names;
}

std::array<std::vector<std::string>, 2> ReadToolCandidates(const std::string& path) {
    std::array<std::vector<std::string>, 2> candidates;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Lines must look like "<0 or 1> <program>"; everything else is skipped.
        if (line.size() < 3 || (line[0] != '0' && line[0] != '1') || line[1] != ' ')
            continue;
        const std::size_t start = line.find_first_not_of(' ', 2);
        // Trailing blanks and carriage returns are dropped, so "1 gedit\r" adds "gedit" to entry
        // 1.
        const std::size_t end = line.find_last_not_of(" \r");
        if (start != std::string::npos && end >= start)
            candidates[static_cast<std::size_t>(line[0] - '0')].push_back(
                line.substr(start, end - start + 1));
    }
    return candidates;
}
