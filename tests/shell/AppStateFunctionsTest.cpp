/*
 * Checks the app-state functions as a state machine over g_appState. Each table row sets a
 * starting state, runs one operation, and compares the new state and the busy-dialog delay
 * recorded by ShellTestHost's frame. Further tests cover a busy call during a stop, status text
 * falling back to the state's last message, EndBusy blanking the progress pane, and running with
 * no status frame.
 */
#include "shell/AppStateFunctions.h"
#include "foundation/AppHost.h"
#include "foundation/Progress.h"
#include "support/ShellTestHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

struct Transition {
    const char* operation;
    int from;
    int to;
    int busyDelayMs; // the busy dialog's delay afterwards; 0 not armed
};

// The name is looked up with at(), so a misspelt operation in the table throws instead of passing
// silently.
const std::function<void()>& Operation(const std::string& name) {
    static const std::map<std::string, std::function<void()>> operations = {
        {"BeginBusy", [] { BeginBusyState(true); }},
        {"BeginBusyQuiet", [] { BeginBusyState(false); }},
        {"EndBusy", [] { EndBusyState(); }},
        {"EndCrawl", [] { EndCrawlState(); }},
        {"BeginStop", [] { BeginStopState(); }},
    };
    return operations.at(name);
}

TEST(AppStateFunctionsTest, TransitionTable) {
    // BeginBusy arms a 2000 ms delay in every state but exiting, yet only idle and crawling move
    // to busy. EndBusy and EndCrawl go to idle except from exiting; EndCrawl also leaves starting
    // alone. BeginStop moves starting, crawling and busy to stopping and arms 1000 ms.
    const Transition table[] = {
        {"BeginBusy", kAppStarting, kAppStarting, 2000},
        {"BeginBusy", kAppIdle, kAppBusy, 2000},
        {"BeginBusy", kAppCrawling, kAppBusy, 2000},
        {"BeginBusy", kAppStopping, kAppStopping, 2000},
        {"BeginBusy", kAppExiting, kAppExiting, 0},
        {"BeginBusy", kAppBusy, kAppBusy, 2000},
        {"BeginBusyQuiet", kAppIdle, kAppBusy, 0},
        {"EndBusy", kAppStarting, kAppIdle, 0},
        {"EndBusy", kAppCrawling, kAppIdle, 0},
        {"EndBusy", kAppStopping, kAppIdle, 0},
        {"EndBusy", kAppExiting, kAppExiting, 0},
        {"EndBusy", kAppBusy, kAppIdle, 0},
        {"EndCrawl", kAppStarting, kAppStarting, 0},
        {"EndCrawl", kAppIdle, kAppIdle, 0},
        {"EndCrawl", kAppCrawling, kAppIdle, 0},
        {"EndCrawl", kAppStopping, kAppIdle, 0},
        {"EndCrawl", kAppExiting, kAppExiting, 0},
        {"EndCrawl", kAppBusy, kAppIdle, 0},
        {"BeginStop", kAppStarting, kAppStopping, 1000},
        {"BeginStop", kAppIdle, kAppIdle, 0},
        {"BeginStop", kAppCrawling, kAppStopping, 1000},
        {"BeginStop", kAppStopping, kAppStopping, 0},
        {"BeginStop", kAppExiting, kAppExiting, 0},
        {"BeginStop", kAppBusy, kAppStopping, 1000},
    };
    for (const Transition& row : table) {
        // A fresh host for each row, so the delay compared is the one this row set.
        ShellTestHost host;
        g_appState = row.from;
        Operation(row.operation)();
        EXPECT_EQ(g_appState, row.to) << row.operation << " from " << row.from;
        EXPECT_EQ(host.frame.busyDelayMs, row.busyDelayMs) << row.operation << " from " << row.from;
        // Leave no wait cursor behind for the next row.
        for (int i = 0; i < 3; ++i)
            EndWaitCursor();
    }
}

TEST(AppStateFunctionsTest, StoppingInsideBusyEndsIdle) {
    ShellTestHost host;
    g_appState = kAppStopping;
    // A busy call during a stop keeps the stop, yet ending it returns to idle.
    BeginBusyState(true);
    EXPECT_EQ(g_appState, kAppStopping);
    EndBusyState();
    EXPECT_EQ(g_appState, kAppIdle);
}

TEST(AppStateFunctionsTest, EmptyTextShowsWhatTheStateLastSaid) {
    ShellTestHost host;
    g_appState = kAppCrawling;
    BeginStopState();
    // Empty text shows the state's own message: "Stopping...." after BeginStop, "Done" after
    // EndCrawl. Non-empty text is shown as given, in pane 0.
    SetStatusText("");
    EXPECT_EQ(host.frame.texts.back(), std::make_pair(0, std::string("Stopping....")));
    EndCrawlState();
    SetStatusText("");
    EXPECT_EQ(host.frame.texts.back(), std::make_pair(0, std::string("Done")));
    SetStatusText("Reading");
    EXPECT_EQ(host.frame.texts.back(), std::make_pair(0, std::string("Reading")));
}

TEST(AppStateFunctionsTest, EndBusyBlanksTheProgressTextAndHidesTheDialog) {
    ShellTestHost host;
    g_appState = kAppIdle;
    BeginBusyState(true);
    EXPECT_EQ(host.frame.busyText, "Please wait...");
    EndBusyState();
    EXPECT_EQ(host.frame.busyDelayMs, 0);
    ASSERT_GE(host.frame.texts.size(), 2u);
    // EndBusy writes "Done" to pane 0 first, then a single space to the progress pane, in that
    // order.
    EXPECT_EQ(host.frame.texts[host.frame.texts.size() - 2],
              std::make_pair(0, std::string("Done")));
    EXPECT_EQ(host.frame.texts.back(), std::make_pair(int(kPaneProgressText), std::string(" ")));
}

TEST(AppStateFunctionsTest, WithoutMainWindowOnlyTheStateChanges) {
    ShellTestHost host;
    // With the frame removed the transitions still happen, but nothing is recorded.
    SetStatusFrame(nullptr);
    g_appState = kAppIdle;
    BeginBusyState(true);
    EXPECT_EQ(g_appState, kAppBusy);
    EndBusyState();
    EXPECT_EQ(g_appState, kAppIdle);
    EXPECT_TRUE(host.frame.texts.empty());
}

} // namespace
