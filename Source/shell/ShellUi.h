#pragma once
// What the document and the crawl ask of the main window beyond status and
// progress: the structure tree, the browser pane and the address bar, the
// crawl's browser policy and the crawling-problems dialog. Without a main
// window (and for the panes not built yet) nothing visible happens and the
// pane has no address.
#include <string>

class IShellUi {
public:
    virtual ~IShellUi() = default;

    // Empties and disables the structure tree (false), or fills it from the
    // model and enables it (true).
    virtual void FillTree(bool fill) = 0;
    // While on, nothing a crawled page opens (pop-ups, alerts, downloads,
    // sign-in questions) can wait for a user and so block the crawl.
    virtual void StartPopupCloser() = 0;
    // Ends the policy and brings the main window to the front.
    virtual void StopPopupCloser() = 0;
    virtual void ShowProblemsDialog() = 0;

    // The browser pane's address; empty when it shows nothing.
    virtual std::string GetCurrentUrl() const = 0;
    virtual void Navigate(const std::string& url, int flags) = 0;
    // The address bar's text, and whether the user edited it since the
    // program last set it.
    virtual std::string GetAddressText() const = 0;
    virtual bool IsAddressEdited() const = 0;
};

// The window's side, or a null one while there is no main window.
IShellUi& ShellUi();
void SetShellUi(IShellUi* ui);
