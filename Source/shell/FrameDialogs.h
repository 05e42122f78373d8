#pragma once
// The main window's commands whose dialogs live above the shell (the
// Options sheet, Find Page, Map Style); the dialogs library installs them.
#include "foundation/Global.h"

class CMapDoc;
class CMapTreeView;
class QWidget;

class IFrameDialogs {
public:
    virtual ~IFrameDialogs() = default;

    virtual void Options(QWidget* owner) = 0;
    // Searches the tree's pages; the tree selects what is found.
    virtual void FindPage(CMapTreeView& tree, QWidget* owner) = 0;
    // The style of the current map; the document is modified when the
    // dialog ends with OK.
    virtual void MapStyle(CMapDoc& doc, QWidget* owner) = 0;
};

// Null where the program has no such dialogs (tests of the shell).
extern CGlobal<IFrameDialogs> g_frameDialogs;
