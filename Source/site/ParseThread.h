#pragma once
// The parse worker: parses a downloaded page for its links and checks it,
// while the calling thread waits and keeps the window alive.
#include "foundation/WorkerThread.h"

class CPage;
class IBrowserControl;

class CParseThread : public CWorkerThread {
public:
    CParseThread(CPage& page, IBrowserControl& browser) : m_page(page), m_browser(browser) {}

protected:
    void Run() override;
    // A parse runs to its end: its links are half the page's model.
    void Cancel() override {}

private:
    CPage& m_page;
    IBrowserControl& m_browser;
};

// Parses the page's body that browser downloaded and checks the page on a
// parse worker, without time-out; the worker's error is thrown again here.
void ParseAndCheckPage(CPage& page, IBrowserControl& browser);
