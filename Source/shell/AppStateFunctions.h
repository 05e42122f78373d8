#pragma once
// The only writers of the application state (AppHost.h): idle, crawling,
// busy, stopping and exiting, with the wait cursor, the busy dialog and the
// texts that go with each. User-interface thread only.
#include <string>

// Writes the state and wakes the waits that it ends; for start-up, closing
// and the print view, which set states of their own.
void SetAppState(int state);

// Enters busy (6) from idle or crawling; with armDialog the busy dialog
// shows when the operation lasts 2 s.
void BeginBusyState(bool armDialog);
void EndBusyState();
void EndCrawlState();
// Enters stopping (4) from starting, crawling or busy.
void BeginStopState();

// What the message pane shows for an empty text: "Done" after an
// operation, "Stopping...." while stopping.
const std::string& GetStatusIdleText();

// The wait cursor, counted: each End undoes one Begin, never more.
void BeginWaitCursor();
void EndWaitCursor();
