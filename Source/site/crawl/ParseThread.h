#pragma once
// The parse worker: parses a downloaded page for its links and checks it,
// while the calling thread waits and keeps the window alive.
#include "foundation/WorkerThread.h"

#include <string>

class CPage;
class IWalkContext;

class CParseThread : public CWorkerThread {
public:
    CParseThread(CPage& page, IWalkContext& walk) : m_page(page), m_walk(walk) {}

protected:
    void Run() override;
    // A parse runs to its end: its links are half the page's model.
    void Cancel() override {}

private:
    // Checks the page against the rules when ParseJavaScript is on.
    void Check();

    CPage& m_page;
    IWalkContext& m_walk;
};

// Parses the page's body that the walk's download layer downloaded and
// checks the page on a parse worker, without time-out; the worker's error
// is thrown again here.
void ParseAndCheckPage(CPage& page, IWalkContext& walk);

// Parses a file into the page through the installed parser, in the walk's
// context; failures are logged.
void ParsePageFile(CPage& page, const std::string& fileName, IWalkContext& walk);
