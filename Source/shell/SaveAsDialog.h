#pragma once
// The save dialog of site files, which refuses a name the save could not
// use and stays open for another.
#include "foundation/Error.h"

#include <QFileDialog>

#include <optional>
#include <string>

// The first reason path cannot take a site file, as the error to report:
// a folder of the name that saving would create already exists, the name
// ends in a blank, the thumbnails inside that folder would pass the
// system's limits, or the folder holds "#" (it ends a file:// address).
std::optional<CWriteError> CheckSiteFileName(const std::string& path);

class CSaveAsDialog final : public QFileDialog {
public:
    CSaveAsDialog(QWidget* parent, const QString& folder, const QStringList& filters);

    void accept() override;
};
