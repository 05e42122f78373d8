/*
 * Starts the tools named in the settings as detached processes, first resolving and checking the
 * program so that a failure can be reported with a specific error code.
 */
#include "foundation/ToolLauncher.h"

#include "foundation/Error.h"
#include "foundation/Prefs.h"
#include "platform/SystemError.h"

#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checked before starting, because a detached start does not tell why it
// failed.
std::string ResolveTool(const std::string& toolPath) {
    // A name with a slash is used as given; a bare name is searched on PATH, and an empty result
    // means not found.
    if (toolPath.find('/') != std::string::npos)
        return toolPath;
    return QStandardPaths::findExecutable(QString::fromStdString(toolPath)).toStdString();
}

} // namespace

bool IsToolPathSet(std::size_t n) {
    if (!g_thePrefs)
        return false;
    // Without a settings object, or past the list's end, no tool is set.
    const std::string* path = g_thePrefs->ToolPaths.GetPrefsListItem(n);
    return path && !path->empty();
}

void StartTool(const std::string& toolPath, const std::string& filePath) {
    const std::string program = ResolveTool(toolPath);
    struct stat info {};
    if (program.empty())
        throw CLastError(ENOENT, ERR_HERE);
    if (stat(program.c_str(), &info) != 0)
        throw CLastError(ERR_HERE);
    if (!S_ISREG(info.st_mode) || access(program.c_str(), X_OK) != 0)
        throw CLastError(EACCES, ERR_HERE);

    QProcess process;
    process.setProgram(QString::fromStdString(program));
    process.setArguments({QString::fromStdString(filePath)});
    // The tool gets no input from this program's standard input.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached())
        throw CError(sys::kBadExeFormat, ERR_HERE);
}
