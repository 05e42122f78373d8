#pragma once
// A view that lays an engine page out at a size without showing it on
// screen, so that it can be captured. Views are widgets, which live in the
// shell: the shell installs the maker, and the off-screen renderer asks it
// for one view per owner.
#include "foundation/Global.h"

#include <QImage>
#include <memory>

class QWebEnginePage;

class IOffscreenView {
public:
    virtual ~IOffscreenView() = default;

    // Shows page (not owned; it must outlive the view or be replaced).
    virtual void SetPage(QWebEnginePage* page) = 0;
    virtual void Resize(int width, int height) = 0;
    // What the view shows now, at its size; null when it cannot be captured.
    virtual QImage Grab() = 0;
};

class IOffscreenViewMaker {
public:
    virtual ~IOffscreenViewMaker() = default;
    // Null when no view can be made.
    virtual std::unique_ptr<IOffscreenView> MakeView() = 0;
};

// Null where the program has no browser engine (tools, most tests).
extern CGlobal<IOffscreenViewMaker> g_offscreenViewMaker;
