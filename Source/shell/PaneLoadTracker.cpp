#include "shell/PaneLoadTracker.h"

void CPaneLoadTracker::Navigate(const QUrl& url) {
    m_superseded = m_complete ? QUrl() : m_inFlight;
    m_requested = url;
    m_awaitingStart = true;
    m_complete = false;
}

void CPaneLoadTracker::Started(const QUrl& url) {
    if (m_awaitingStart && url == m_superseded && url != m_requested)
        return; // the replaced load reporting late
    m_inFlight = url;
    m_awaitingStart = false;
}

bool CPaneLoadTracker::Finished(const QUrl& url) {
    if (m_awaitingStart)
        return false;
    // A redirect may end the new load at another address; only the replaced
    // load's own address is known to be stale.
    if (!m_superseded.isEmpty() && url == m_superseded && url != m_requested)
        return false;
    m_superseded.clear();
    m_complete = true;
    return true;
}
