#pragma once
// The main window's Options, Find Page and Map Style commands, installed into the
// shell as g_frameDialogs.
#include "shell/FrameDialogs.h"

class CFrameDialogCommands final : public IFrameDialogs {
public:
    void Options(QWidget* owner) override;
    void FindPage(CMapTreeView& tree, QWidget* owner) override;
    void MapStyle(CMapDoc& doc, QWidget* owner) override;
};
