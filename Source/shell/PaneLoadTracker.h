#pragma once
// When the browser pane's document is complete. A navigation asked for ends
// only with a load that started after it: the engine can still report the
// end of the load it replaced (stopped, or finished late), and that must not
// end a wait for the new one.
#include <QUrl>

class CPaneLoadTracker {
public:
    // The program navigates to url.
    void Navigate(const QUrl& url);
    // The page asked for a new main document itself (a link, a script).
    void Requested() { m_complete = false; }
    void Started(const QUrl& url);
    // A load ended; true when it completes the document.
    bool Finished(const QUrl& url);
    bool IsComplete() const { return m_complete; }

private:
    bool m_complete = true;
    bool m_awaitingStart = false;
    QUrl m_requested;
    QUrl m_inFlight;   // the load started last
    QUrl m_superseded; // the load in flight when the program navigated
};
