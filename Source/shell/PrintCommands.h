#pragma once
// The main window's Print, Print Preview and Page Setup commands. The
// printing itself lives above the shell (the dialogs), which installs it.
#include "foundation/Global.h"

class CMapDoc;
class QWidget;

class IPrintCommands {
public:
    virtual ~IPrintCommands() = default;

    // Each prints, previews or sets up the current map of doc, with dialogs
    // owned by owner.
    virtual void Print(CMapDoc& doc, QWidget* owner) = 0;
    virtual void Preview(CMapDoc& doc, QWidget* owner) = 0;
    virtual void PageSetup(CMapDoc& doc, QWidget* owner) = 0;
};

// Null where the program has no printing (tests of the shell).
extern CGlobal<IPrintCommands> g_printCommands;
