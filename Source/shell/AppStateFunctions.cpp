/*
 * Moves the application between its states and keeps the wait cursor, the busy dialog and the
 * status panes in step with them. Every state change goes through SetAppState, so waiting code is
 * woken. The wait cursor is a counter, so nested Begin/End pairs stay balanced. When there is no
 * status frame, only the state and the cursor change.
 */
#include "shell/AppStateFunctions.h"

#include "foundation/AppHost.h"
#include "foundation/Progress.h"
#include "foundation/StringTable.h"
#include "shell/MessagePump.h"
#include "shell/StatusFrame.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

constexpr unsigned kIdsDone = 40001;
constexpr unsigned kIdsStopping = 40218;
constexpr unsigned kIdsPleaseWait = 40219;
constexpr int kBusyDialogDelayMs = 2000;
constexpr int kStopDialogDelayMs = 1000;

std::string g_statusIdleText;
int g_waitCursorDepth = 0;

void SetIdleText(unsigned id) { g_statusIdleText = LoadStringResource(id); }

} // namespace

const std::string& GetStatusIdleText() { return g_statusIdleText; }

void BeginWaitCursor() {
    ++g_waitCursorDepth;
    // The depth is counted even without a GUI application, so each End stays matched with its
    // Begin; only a GUI application has an override cursor to push.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void EndWaitCursor() {
    if (g_waitCursorDepth == 0)
        return;
    --g_waitCursorDepth;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

void SetAppState(int state) {
    g_appState = state;
    WakeWaits();
}

void BeginBusyState(bool armDialog) {
    const int state = g_appState;
    if (state == kAppExiting)
        return;
    // Only a move into busy pushes a wait cursor. A call made while already busy or stopping
    // leaves the state and cursor as they are, but still refreshes the commands and may arm the
    // dialog.
    if (state == kAppIdle || state == kAppCrawling) {
        BeginWaitCursor();
        SetAppState(kAppBusy);
    }
    if (IStatusFrame* frame = StatusFrame()) {
        frame->UpdateCommandUi();
        if (armDialog)
            frame->ArmBusyDialog(LoadStringResource(kIdsPleaseWait), kBusyDialogDelayMs);
    }
}

void EndBusyState() {
    if (g_appState != kAppExiting)
        SetAppState(kAppIdle);
    // Pops one wait cursor whatever the state was; at depth zero it does nothing.
    EndWaitCursor();
    SetIdleText(kIdsDone);
    if (IStatusFrame* frame = StatusFrame()) {
        AppHost().SetStatusText(kPaneMessage, g_statusIdleText);
        AppHost().SetStatusText(kPaneProgressText, " ");
        frame->UpdateCommandUi();
        frame->RepaintNow();
        frame->HideBusyDialog();
        frame->HideProgressBar();
    }
}

void EndCrawlState() {
    const int state = g_appState;
    IStatusFrame* frame = StatusFrame();
    // While starting or exiting, the state and cursor are left alone, but the busy dialog is still
    // hidden.
    if (state != kAppStarting && state != kAppExiting) {
        SetAppState(kAppIdle);
        EndWaitCursor();
        if (frame) {
            frame->UpdateCommandUi();
            SetIdleText(kIdsDone);
            AppHost().SetStatusText(kPaneMessage, g_statusIdleText);
            frame->UpdateCommandUi();
            frame->RepaintNow();
        }
    }
    if (frame)
        frame->HideBusyDialog();
}

void BeginStopState() {
    const int state = g_appState;
    if (state != kAppStarting && state != kAppCrawling && state != kAppBusy)
        return;
    SetAppState(kAppStopping);
    SetIdleText(kIdsStopping);
    if (IStatusFrame* frame = StatusFrame()) {
        frame->UpdateCommandUi();
        AppHost().SetStatusText(kPaneMessage, g_statusIdleText);
        frame->ArmBusyDialog(LoadStringResource(kIdsPleaseWait), kStopDialogDelayMs);
    }
    BeginWaitCursor();
}
