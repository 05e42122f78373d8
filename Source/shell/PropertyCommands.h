#pragma once
// The map's and the pages' Properties and Page Issues, and the crawling-
// problems dialog. The sheets live above the shell (the dialogs), which
// installs them; the shell applies a page's edits itself, once.
#include "foundation/Global.h"

#include <optional>
#include <string>

class CPage;
class CWeb;
class QWidget;

// What the page's General tab lets the user change.
struct PageEdits {
    std::string title;
    std::string shortTitle;
    std::string url;
    bool shown = true;
    bool changed = false;
    int picture = -1; // the chosen page picture; -1 none chosen
};

// Puts the edits into the page: its titles, its own link's address (kept in
// step with the link registry), flags 4 and 8 and its picture.
void ApplyPageEdits(CWeb& web, CPage& page, const PageEdits& edits);

class IPropertyCommands {
public:
    virtual ~IPropertyCommands() = default;

    // The map's sheet (General, Page Issues over the whole site) opened on
    // tab (clamped to the last); the document's path ("" unsaved) and title.
    virtual void ShowSiteProperties(const std::string& path, const std::string& title, int tab,
                                    QWidget* owner) = 0;
    // The page's sheet; the edits when the user pressed OK.
    virtual std::optional<PageEdits> ShowPageProperties(CPage& page, int tab, QWidget* owner) = 0;
    // The crawling-problems dialog over the whole site.
    virtual void ShowProblems(QWidget* owner) = 0;
};

// Null where the program has no dialogs (tests of the shell).
extern CGlobal<IPropertyCommands> g_propertyCommands;
