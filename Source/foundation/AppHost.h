#pragma once
// The one interface through which code below the shell reaches the program
// around it: the application state, waits, status and progress, message
// boxes and the run mode. The shell implements it over Qt; tests record.
#include <atomic>
#include <string>

// The application state; written only through the shell's state functions.
enum AppState : int {
    kAppStarting = 0,
    kAppIdle = 1,
    kAppCrawling = 2,
    kAppStopping = 4,
    kAppExiting = 5,
    kAppBusy = 6,
};
extern std::atomic<int> g_appState;

// True while the state asks every wait to end (stopping or exiting).
bool IsAppStopping();

// Message-box flags and answers keep their Windows numbers.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_TASKMODAL = 0x2000,
    MB_TYPEMASK = 0xF,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class IAppHost {
public:
    virtual ~IAppHost() = default;

    virtual bool IsUiThread() const = 0;
    // Handles pending events for at most timeoutMs; returns at once when
    // the state is stopping or exiting.
    virtual void PumpPending(int timeoutMs) = 0;

    // Callable on any thread; from a worker they are queued to the GUI thread.
    virtual void SetStatusText(int pane, const std::string& text) = 0;
    // pageId 0: no page to add to the structure tree.
    virtual void SetProgress(int percent, int pageId) = 0;

    virtual int MessageBox(unsigned flags, const std::string& text) = 0;
    // Empty when there is no browser engine.
    virtual std::string BrowserUserAgent() const = 0;

    // The run mode as the command line set it.
    virtual bool IsAutomapRun() const = 0;
    virtual bool IsUnitTestRun() const = 0;
};

// The host in use; a headless one (no UI thread, no boxes) until the shell
// or a test installs its own. The caller keeps ownership.
IAppHost& AppHost();
void SetAppHost(IAppHost* host);
