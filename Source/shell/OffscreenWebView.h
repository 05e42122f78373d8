#pragma once
// The shell's off-screen view: a browser widget that is laid out and painted
// but never shown on screen, so that the maps can capture pages without a
// window appearing.
#include "maps/IOffscreenView.h"

#include <memory>

class QWebEngineView;

class COffscreenWebView final : public IOffscreenView {
public:
    COffscreenWebView();
    ~COffscreenWebView() override;

    void SetPage(QWebEnginePage* page) override;
    void Resize(int width, int height) override;
    QImage Grab() override;

private:
    std::unique_ptr<QWebEngineView> m_view;
};

// Installed as g_offscreenViewMaker wherever a QApplication runs.
class COffscreenViewMaker final : public IOffscreenViewMaker {
public:
    std::unique_ptr<IOffscreenView> MakeView() override;
};

// Before the application object is made: no display means Qt's offscreen
// platform, and the engine's sandbox, which refuses to run as root (as in
// CI containers), is turned off there.
void PrepareOffscreenEngine();
