#pragma once
// The parse worker: parses a downloaded page for its links and checks it,
// while the calling thread waits and keeps the window alive.
#include "foundation/WorkerThread.h"

#include <string>

class CPage;
class CWeb;
class IBrowserControl;

class CParseThread : public CWorkerThread {
public:
    CParseThread(CWeb& web, CPage& page, IBrowserControl& browser)
        : m_web(web), m_page(page), m_browser(browser) {}

protected:
    void Run() override;
    // A parse runs to its end: its links are half the page's model.
    void Cancel() override {}

private:
    // Checks the page against the rules when ParseJavaScript is on.
    void Check();

    CWeb& m_web;
    CPage& m_page;
    IBrowserControl& m_browser;
};

// Parses the page's body that browser downloaded and checks the page on a
// parse worker, without time-out; the worker's error is thrown again here.
void ParseAndCheckPage(CWeb& web, CPage& page, IBrowserControl& browser);

// Parses a file into the page through the installed parser; failures are
// logged.
void ParsePageFile(CPage& page, const std::string& fileName);
