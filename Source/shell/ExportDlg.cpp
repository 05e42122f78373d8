/*
 * Wraps QFileDialog so the default suffix follows the filter shown: at construction, when the user
 * picks a filter, when the index is set and again on OK. Filter indexes are 1-based over the
 * converted filter list.
 */
#include "shell/ExportDlg.h"

#include "foundation/AppHost.h"
#include "shell/DialogEx.h"
#include "shell/FileDialogs.h"

#include <algorithm>

CExportDlg::CExportDlg(bool open, const std::string& defaultExt, const std::string& fileName,
                       const std::string& filter, QWidget* parent)
    : QFileDialog(parent), m_filters(MfcFilterToQt(filter)), m_defaultExt(defaultExt) {
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (open)
        setFileMode(QFileDialog::ExistingFile);
    setNameFilters(m_filters);
    selectFile(QString::fromStdString(fileName));
    // Until SetFilterExtensions is called, this gives the default extension.
    ApplyExtension(1);
    connect(this, &QFileDialog::filterSelected, this,
            [this](const QString& name) { ApplyExtension(int(m_filters.indexOf(name)) + 1); });
}

void CExportDlg::SetFilterExtensions(std::function<std::string(int)> extensionOf) {
    m_extensionOf = std::move(extensionOf);
    ApplyExtension(GetFilterIndex());
}

void CExportDlg::SetFilterIndex(int index) {
    // An out-of-range index falls back to the first filter: 5 with three filters shows filter 1.
    if (index < 1 || index > m_filters.size())
        index = 1;
    selectNameFilter(m_filters.value(index - 1));
    ApplyExtension(index);
}

int CExportDlg::GetFilterIndex() const {
    // A selected filter not found in the list counts as the first.
    return std::max(1, int(m_filters.indexOf(selectedNameFilter())) + 1);
}

std::string CExportDlg::GetPathName() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::string() : files.front().toStdString();
}

int CExportDlg::DoModal() {
    if (IsUnattendedRun())
        return IDCANCEL;
    return exec() == QDialog::Accepted && !selectedFiles().isEmpty() ? IDOK : IDCANCEL;
}

void CExportDlg::accept() {
    ApplyExtension(GetFilterIndex());
    QFileDialog::accept();
}

void CExportDlg::ApplyExtension(int index) {
    std::string extension = m_extensionOf ? m_extensionOf(index) : std::string();
    // An empty extension from the callback, or no callback at all, means the default extension.
    if (extension.empty())
        extension = m_defaultExt;
    setDefaultSuffix(QString::fromStdString(extension));
}
