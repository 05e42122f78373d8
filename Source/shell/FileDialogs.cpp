/*
 * Builds the open and save file dialogs on Qt and turns filter strings of description and pattern
 * pairs into Qt name filters. Each chooser returns nothing when the run is unattended or the
 * dialog is cancelled. The open choosers report back the filter left chosen.
 */
#include "shell/FileDialogs.h"

#include "foundation/StringTable.h"
#include "shell/DialogEx.h"
#include "shell/SaveAsDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

// The string resource holding the site-file save filter.
constexpr unsigned kIdsSiteFilter = 40008;

// The filters of string 40007, in Qt's form.
const QStringList kOpenFilters = {
    "Zelvaro Files (*.htm *.html *.site)",
    "HTML Files (*.htm *.html)",
    "Site Files (*.site)",
    "All Files (*)",
};

} // namespace

QStringList MfcFilterToQt(const std::string& filter) {
    QStringList filters;
    const QStringList parts = QString::fromStdString(filter).split('|');
    // Pairs are read until an empty description, as the trailing "||" gives, or until a
    // description has no pattern part after it. "Site Files (*.site)|*.site||" splits into four
    // parts and yields one filter.
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
        QString description = parts[i].trimmed();
        if (description.endsWith(')') && description.contains('('))
            description = description.left(description.lastIndexOf('(')).trimmed();
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        if (patterns.isEmpty())
            patterns << "*";
        filters << description + " (" + patterns.join(' ') + ")";
    }
    return filters;
}

std::optional<std::string> ChooseSiteFileToSave(QWidget* owner, const std::string& proposedName,
                                                const std::string& folder) {
    if (IsUnattendedRun())
        return std::nullopt;
    CSaveAsDialog dialog(owner, QString::fromStdString(folder),
                         MfcFilterToQt(LoadStringResource(kIdsSiteFilter)));
    // Qt appends "site" only when the chosen name has no suffix.
    dialog.setDefaultSuffix("site");
    dialog.selectFile(QString::fromStdString(proposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> ChooseFileToOpen(QWidget* owner, const std::string& folder,
                                            int& filterIndex) {
    if (IsUnattendedRun())
        return std::nullopt;
    QFileDialog dialog(owner, {}, QString::fromStdString(folder));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(kOpenFilters);
    // An out-of-range index leaves Qt's default, the first filter.
    if (filterIndex >= 1 && filterIndex <= kOpenFilters.size())
        dialog.selectNameFilter(kOpenFilters[filterIndex - 1]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Becomes 0 if the selected filter is not in the list.
    filterIndex = static_cast<int>(kOpenFilters.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> ChooseFileToRead(QWidget* owner, const std::string& start,
                                            const std::string& filter, int& filterIndex) {
    if (IsUnattendedRun())
        return std::nullopt;
    const QStringList filters = MfcFilterToQt(filter);
    const QFileInfo startInfo(QString::fromStdString(start));
    // Opens in the folder holding start; absolutePath drops the last component even when start
    // names a folder.
    QFileDialog dialog(owner, {}, startInfo.absolutePath());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
    // The file is preselected only when start names an existing file.
    if (startInfo.isFile())
        dialog.selectFile(startInfo.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles().front().toStdString();
}
