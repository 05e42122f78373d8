#pragma once
// The off-screen renderer's page: it runs unattended inside a crawl, so it
// is always silent.
#include "maps/SilenceableWebPage.h"

class CSilentWebPage final : public CSilenceableWebPage {
public:
    // Also applies the renderer's settings: no scripts or scroll bars,
    // images on, local pages kept from remote addresses.
    explicit CSilentWebPage(QWebEngineProfile* profile);

    bool IsSilent() const override { return true; }
};
