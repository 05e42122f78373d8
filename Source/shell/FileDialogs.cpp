#include "shell/FileDialogs.h"

#include "shell/DialogEx.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

// The filters of string 40007, in Qt's form.
const QStringList kOpenFilters = {
    "Zelvaro Files (*.htm *.html *.site)",
    "HTML Files (*.htm *.html)",
    "Site Files (*.site)",
    "All Files (*)",
};

} // namespace

std::optional<std::string> ChooseSiteFileToSave(QWidget* owner, const std::string& proposedName,
                                                const std::string& folder) {
    if (IsUnattendedRun())
        return std::nullopt;
    QFileDialog dialog(owner, {}, QString::fromStdString(folder), "Site Files (*.site)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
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
    if (filterIndex >= 1 && filterIndex <= kOpenFilters.size())
        dialog.selectNameFilter(kOpenFilters[filterIndex - 1]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    filterIndex = static_cast<int>(kOpenFilters.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> ChooseExportFile(QWidget* owner, const std::string& folder,
                                            const std::string& filter, int& filterIndex,
                                            const std::function<std::string(int)>& suffixOf) {
    if (IsUnattendedRun())
        return std::nullopt;
    // Every description already names its patterns, which is all Qt reads.
    QStringList filters;
    const QStringList parts = QString::fromStdString(filter).split('|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty())
            filters << parts[i];
    QFileDialog dialog(owner, {}, QString::fromStdString(folder));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    const auto choose = [&](int index) {
        dialog.setDefaultSuffix(QString::fromStdString(suffixOf(index)));
    };
    if (filterIndex < 1 || filterIndex > filters.size())
        filterIndex = 1;
    dialog.selectNameFilter(filters.value(filterIndex - 1));
    choose(filterIndex);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&](const QString& name) { choose(int(filters.indexOf(name)) + 1); });
    dialog.selectFile("Export");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles().front().toStdString();
}
