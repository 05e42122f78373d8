/*
 * Checks at start-up that the installation is usable: first a memory check, then each required
 * data folder and file in a fixed order. FindInstallationProblem stops at the first failure and
 * returns its error code and the offending path. CheckInstallation runs that search with the
 * start-up memory check and shows the error message, filling its "%1" with the path. A result
 * whose code is kCancelled is returned but not shown.
 */
#include "shell/Installation.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/MemoryCheck.h"
#include "foundation/Prefs.h"
#include "maps/TemplateFile.h"
#include "shell/DialogEx.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Code the check treats as a cancellation: CheckInstallation returns it without showing a message.
constexpr uint32_t kCancelled = 1223;

// A CError thrown while opening or parsing the template counts as invalid, so a corrupt file
// yields ERR_FILE_CORRUPTED rather than an exception.
bool TemplateIsValid(const std::string& path) {
    try {
        return CTemplateFile(path).CheckValid();
    } catch (const CError&) {
        return false;
    }
}

} // namespace

uint32_t CheckPathExists(const std::string& path, bool folder) {
    struct stat info {};
    // Both tests must pass, so a path that exists but cannot be read is reported as missing.
    const bool exists = ::stat(path.c_str(), &info) == 0 && ::access(path.c_str(), R_OK) == 0;
    const bool right = exists && (folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode));
    if (right)
        return 0;
    return folder ? ERR_FOLDER_MISSING : ERR_FILE_MISSING;
}

InstallationProblem FindInstallationProblem(const CPrefs& prefs,
                                            const std::function<uint32_t()>& memoryCheck) {
    if (const uint32_t code = memoryCheck())
        return {code, {}};
    // The browser engine is part of the program's build, so there is no
    // version of it to check here.
    enum Need { kFolder, kFile, kTemplate };
    // The file names below are appended directly to these folder strings, so each folder string
    // must end with a separator.
    const std::string graphics = prefs.GetGraphicsFolder();
    const std::string templates = prefs.GetTemplatesFolder();
    const std::string help = prefs.GetHelpFolder();
    const struct {
        std::string path;
        Need need;
    } checks[] = {
        {graphics, kFolder},
        {graphics + "Logo.bmp", kFile},
        {graphics + "Icon.bmp", kFile},
        {templates, kFolder},
        {templates + "Template.htm", kTemplate},
        {help, kFolder},
        {prefs.GetWelcomePage(), kFile},
        {prefs.GetHelpFile(), kFile},
    };
    for (const auto& [path, need] : checks) {
        // A template entry is first checked as a plain file, so a missing Template.htm gives
        // ERR_FILE_MISSING before its contents are ever parsed.
        if (const uint32_t code = CheckPathExists(path, need == kFolder))
            return {code, path};
        if (need == kTemplate && !TemplateIsValid(path))
            return {ERR_FILE_CORRUPTED, path};
    }
    return {};
}

InstallationProblem CheckInstallation(const CPrefs& prefs) {
    const InstallationProblem problem =
        FindInstallationProblem(prefs, [] { return InFlightCheck(kInFlightStartup); });
    if (problem.code != 0 && problem.code != kCancelled)
        ReportErrorCode(MB_ICONERROR, problem.code, {problem.path});
    return problem;
}
