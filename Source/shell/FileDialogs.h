#pragma once
// The file dialogs of the document and the application. Unattended runs
// never show one: the answer is Cancel.
#include <QStringList>

#include <optional>
#include <string>

class QWidget;

// A filter of "description|patterns|" pairs ending in "|" ("Site Files
// (*.site)|*.site||") as Qt's name filters: each description with its
// ";"-separated patterns in brackets, "Site Files (*.site)". Patterns in
// brackets at the end of a description give way to the pair's own.
QStringList MfcFilterToQt(const std::string& filter);

// The save dialog for a site file: proposed name, start folder; the chosen
// path with ".site" added when it has no extension.
std::optional<std::string> ChooseSiteFileToSave(QWidget* owner, const std::string& proposedName,
                                                const std::string& folder);
// The open dialog with the program's filters; filterIndex (1-based) is the
// one shown first and becomes the one chosen.
std::optional<std::string> ChooseFileToOpen(QWidget* owner, const std::string& folder,
                                            int& filterIndex);
// The open dialog over a filter of "description|patterns|" pairs, showing
// the folder of start with its file chosen; filterIndex as above.
std::optional<std::string> ChooseFileToRead(QWidget* owner, const std::string& start,
                                            const std::string& filter, int& filterIndex);
