#pragma once
// The pumps every wait of the user-interface thread is built on. Neither
// handles anything once the state is stopping or exiting.

// Handles the events already waiting, for at most timeoutMs (-1: no
// limit), then the idle step of the window; it does not wait for events.
void PumpPendingMessages(int timeoutMs);
// Keeps the window alive until timeoutMs (-1: no limit) has passed or the
// state becomes stopping or exiting, sleeping while nothing happens.
void WaitWithMessages(int timeoutMs);
// Drops the queued status and progress updates.
void FlushStatusMessages();

// Ends the running WaitWithMessages loops when the state asks them to end.
void WakeWaits();
