#pragma once
// The export dialog: a file dialog over the export formats. A name typed
// without an extension gets the extension of the format chosen, which
// follows the user's choice of filter. Unattended runs never show it.
#include <QFileDialog>

#include <functional>
#include <string>

class CExportDlg final : public QFileDialog {
public:
    // filter: "description|pattern|" pairs ending in "|"; defaultExt: the
    // extension of a typed name for a filter with none of its own.
    CExportDlg(bool open, const std::string& defaultExt, const std::string& fileName,
               const std::string& filter, QWidget* parent);

    // The extension each (1-based) filter gives a typed name; empty for the
    // default extension.
    void SetFilterExtensions(std::function<std::string(int)> extensionOf);
    // The filter shown first (1-based; another number shows the first).
    void SetFilterIndex(int index);
    int GetFilterIndex() const;
    std::string GetPathName() const;

    // IDOK or IDCANCEL; IDCANCEL at once in an unattended run.
    int DoModal();

    // The name takes the extension of the filter shown when OK is pressed,
    // however it was chosen.
    void accept() override;

private:
    void ApplyExtension(int index);

    QStringList m_filters;
    std::string m_defaultExt;
    std::function<std::string(int)> m_extensionOf;
};
