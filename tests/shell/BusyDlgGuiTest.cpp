// The busy dialog: shown only when an operation outlasts its delay, Stop
// offered only while crawling, and Esc leaves it up.
#include "foundation/AppHost.h"
#include "shell/BusyDlg.h"
#include "support/RecordingAppHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs events until done says so or ms pass; whether it did.
bool RunEventsUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

struct StateGuard {
    ~StateGuard() { g_appState = kAppIdle; }
};

TEST(BusyDlgGuiTest, ShowsOnlyWhenTheDelayPassesFirst) {
    RecordingAppHost host;
    CBusyDlg dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Zelvaro");
    dialog.Arm(50);
    EXPECT_FALSE(dialog.isVisible());
    // Ended before the delay: never shown.
    dialog.Show(false);
    RunEventsUntil([] { return false; }, 300);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.IsArmed());

    dialog.Arm(50);
    EXPECT_TRUE(RunEventsUntil([&] { return dialog.isVisible(); }, 10000));
    dialog.reject(); // Esc
    EXPECT_TRUE(dialog.isVisible());
    dialog.SetProgress(40);
    EXPECT_EQ(dialog.GetProgressBar()->value(), 40);
    dialog.Show(false);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(BusyDlgGuiTest, StopIsOfferedOnlyWhileCrawling) {
    RecordingAppHost host;
    StateGuard guard;
    CBusyDlg dialog(nullptr);
    const struct {
        int state;
        bool stop;
    } cases[] = {
        {kAppStarting, false}, {kAppIdle, false},    {kAppCrawling, true},
        {kAppStopping, false}, {kAppExiting, false}, {kAppBusy, false},
    };
    for (const auto& c : cases) {
        g_appState = c.state;
        dialog.UpdateControls();
        EXPECT_EQ(dialog.GetStopButton()->isEnabled(), c.stop) << c.state;
    }
    g_appState = kAppCrawling;
    dialog.UpdateControls();
    dialog.GetStopButton()->click();
    EXPECT_EQ(g_appState, kAppStopping);
}

} // namespace
