/*
 * Implements the main window's dialog commands by running each dialog on the global preferences,
 * the given tree or the current site map.
 */
#include "dialogs/FrameDialogCommands.h"

#include "dialogs/FindPageDialog.h"
#include "dialogs/OptionsSheet.h"
#include "dialogs/StyleDialog.h"
#include "foundation/AppHost.h"
#include "foundation/Prefs.h"
#include "maps/SiteMap.h"
#include "maps/SiteMaps.h"
#include "shell/MapDoc.h"

void CFrameDialogCommands::Options(QWidget* owner) { RunDialog<COptionsSheet>(*g_thePrefs, owner); }

void CFrameDialogCommands::FindPage(CMapTreeView& tree, QWidget* owner) {
    RunDialog<CFindPageDialog>(tree, owner);
}

void CFrameDialogCommands::MapStyle(CMapDoc& doc, QWidget* owner) {
    CSiteMap* map = g_theSiteMap.Get();
    // Runs only when a map with a style exists, and marks the document modified only when the
    // dialog returns IDOK.
    if (map && map->GetStyle() && RunDialog<CStyleDialog>(*map, owner) == IDOK)
        doc.SetModifiedFlag(true);
}
