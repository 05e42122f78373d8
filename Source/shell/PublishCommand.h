#pragma once
// Publish to Web, and the post that the unattended run's publish step
// shares with it.
#include "shell/Publisher.h"

class CMapDoc;
class IDocumentMaps;
class QWidget;

// Posts the folder of the current map's page to site on a worker, with the
// progress shown; Stop ends it. Fails without a current map.
PublishResult PostCurrentMap(const IDocumentMaps& maps, const PublishSite& site);

// The command: a modified map is saved first (the user may cancel), the
// user chooses or defines a publishing site, the map is posted, and a
// failure says which files were sent and why the rest were not.
void RunPublishCommand(CMapDoc& doc, QWidget* owner);
