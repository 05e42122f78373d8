/*
 * Builds the always-silent off-screen page with no parent object and sets up its engine: no
 * scripts or scroll bars, images loaded, no remote access from local pages, media held until a
 * gesture.
 */
#include "maps/SilentWebPage.h"

#include <QWebEngineSettings>

CSilentWebPage::CSilentWebPage(QWebEngineProfile* profile) : CSilenceableWebPage(profile, nullptr) {
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
}
