#pragma once
// The window side of status and progress reporting, which the main frame
// implements: the status bar, the progress bar, the busy dialog, the tool
// bar and the structure tree. Called on the user-interface thread only.
#include <string>

class IStatusFrame {
public:
    virtual ~IStatusFrame() = default;

    // Sets the progress bar and the busy dialog's bar; the bar shows only
    // above 0. The status bar is repainted at once.
    virtual void ShowProgress(int pos) = 0;
    // Appends the page under the structure tree's root.
    virtual void AddPageItem(int pageId) = 0;
    // Sets a pane's text; pane 9101 also sets the busy dialog's text.
    virtual void ShowPaneText(int pane, const std::string& text) = 0;
    // Enables and disables the tool bar's buttons for the present state.
    virtual void UpdateCommandUi() = 0;
    virtual void RepaintNow() = 0;
    // Gives the busy dialog its text and shows it once delayMs has passed,
    // unless it is hidden first.
    virtual void ArmBusyDialog(const std::string& text, int delayMs) = 0;
    virtual void HideBusyDialog() = 0;
    virtual void HideProgressBar() = 0;
};

// The main frame's side, or null while there is no main window.
IStatusFrame* StatusFrame();
void SetStatusFrame(IStatusFrame* frame);
