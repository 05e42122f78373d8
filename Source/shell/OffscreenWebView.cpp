#include "shell/OffscreenWebView.h"

#include "shell/RunEnvironment.h"

#include <QApplication>
#include <QWebEngineView>

#include <unistd.h>

COffscreenWebView::COffscreenWebView() : m_view(std::make_unique<QWebEngineView>()) {
    // Shown for the widget system, so that it lays out and paints, yet
    // never mapped to the screen.
    m_view->setAttribute(Qt::WA_DontShowOnScreen);
    // A window nobody sees must not keep the program from ending when the
    // last real one closes.
    m_view->setAttribute(Qt::WA_QuitOnClose, false);
    m_view->show();
}

// The page belongs to the renderer, which destroys it after the view.
COffscreenWebView::~COffscreenWebView() = default;

void COffscreenWebView::SetPage(QWebEnginePage* page) { m_view->setPage(page); }

void COffscreenWebView::Resize(int width, int height) {
    if (m_view->size() != QSize(width, height))
        m_view->resize(width, height);
}

QImage COffscreenWebView::Grab() { return m_view->grab().toImage(); }

std::unique_ptr<IOffscreenView> COffscreenViewMaker::MakeView() {
    // Widgets need a widget application; a plain one has no view to offer.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    NoteBrowserEngineStarted();
    return std::make_unique<COffscreenWebView>();
}

void PrepareOffscreenEngine() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
