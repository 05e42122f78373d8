/*
 * Checks a chosen site-file name against what saving would create. The dialog's accept runs that
 * check and reports the first problem instead of closing. The checks run in order: a clashing
 * folder, a base ending in a blank or tab, the length of a thumbnail path inside the map's folder,
 * and "#" in the containing folder.
 */
#include "shell/SaveAsDialog.h"

#include "foundation/AppHost.h"
#include "maps/MapFiles.h"
#include "platform/SystemError.h"

#include <climits>
#include <filesystem>

namespace {

// A sample path inside the map's folder, used only to measure whether a thumbnail path there fits
// the system's limits.
constexpr std::string_view kThumbnailSample = "/thumbnails/Unknown File Type.gif";
constexpr std::size_t kMaxNameBytes = NAME_MAX;
constexpr std::size_t kMaxPathBytes = PATH_MAX;

bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool FitsTheSystem(const std::string& path) {
    if (path.size() >= kMaxPathBytes)
        return false;
    std::size_t start = 0;
    // The loop runs while start <= size, so the part after the last slash is measured too. An
    // empty part between two slashes measures 0.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end - start > kMaxNameBytes)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

std::optional<CWriteError> CheckSiteFileName(const std::string& path) {
    // The folder the save makes for the map: the name without its
    // extension, "#" and "%" made "_". The check must test that very path.
    const std::string base = GetFolderForPath(path, true);
    // A folder of the base name is refused only when the site file itself does not exist yet.
    if (Exists(base) && !Exists(path))
        return CWriteError(ERR_NAME_IS_FOLDER, base, ERR_HERE);
    if (!base.empty() && (base.back() == ' ' || base.back() == '\t'))
        return CWriteError(sys::kInvalidName, path, ERR_HERE);
    if (!FitsTheSystem(base + std::string(kThumbnailSample)))
        return CWriteError(sys::kFilenameTooLong, path, ERR_HERE);
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    if (folder.find('#') != std::string::npos)
        return CWriteError(sys::kInvalidName, folder, ERR_HERE);
    return std::nullopt;
}

CSaveAsDialog::CSaveAsDialog(QWidget* parent, const QString& folder, const QStringList& filters)
    : QFileDialog(parent, {}, folder) {
    // A native dialog would close before a name could be refused.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setNameFilters(filters);
}

void CSaveAsDialog::accept() {
    const QStringList files = selectedFiles();
    if (!files.isEmpty())
        if (const std::optional<CWriteError> problem =
                CheckSiteFileName(files.front().toStdString())) {
            problem->Report(MB_OK);
            // Returning without the base accept keeps the dialog open for another name.
            return;
        }
    QFileDialog::accept();
}
