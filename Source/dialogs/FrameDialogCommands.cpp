#include "dialogs/FrameDialogCommands.h"

#include "dialogs/FindPageDialog.h"
#include "dialogs/OptionsSheet.h"
#include "foundation/Prefs.h"

void CFrameDialogCommands::Options(QWidget* owner) { RunDialog<COptionsSheet>(*g_thePrefs, owner); }

void CFrameDialogCommands::FindPage(CMapTreeView& tree, QWidget* owner) {
    RunDialog<CFindPageDialog>(tree, owner);
}
