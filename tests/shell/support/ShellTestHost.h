#pragma once
// The Qt host with a recording main frame installed, for the shell's tests.
#include "shell/QtAppHost.h"
#include "shell/StatusFrame.h"

#include <string>
#include <utility>
#include <vector>

class RecordingStatusFrame : public IStatusFrame {
public:
    void ShowProgress(int pos) override { progress.push_back(pos); }
    void AddPageItem(int pageId) override { pageItems.push_back(pageId); }
    void ShowPaneText(int pane, const std::string& text) override {
        texts.emplace_back(pane, text);
    }
    void UpdateCommandUi() override { ++commandUiUpdates; }
    void RepaintNow() override {}
    void ArmBusyDialog(const std::string& text, int delayMs) override {
        busyText = text;
        busyDelayMs = delayMs;
    }
    void HideBusyDialog() override { busyDelayMs = 0; }
    void HideProgressBar() override {}

    std::vector<int> progress;
    std::vector<int> pageItems;
    std::vector<std::pair<int, std::string>> texts;
    int commandUiUpdates = 0;
    std::string busyText;
    int busyDelayMs = 0; // 0: the busy dialog is not armed
};

// Installs a Qt host and a recording frame for one test; restores the
// previous host, no frame, and the state it found.
class ShellTestHost : public CQtAppHost {
public:
    ShellTestHost();
    ~ShellTestHost() override;

    int MessageBox(unsigned, const std::string&) override { return IDOK; }
    std::string BrowserUserAgent() const override { return {}; }
    bool IsAutomapRun() const override { return false; }
    bool IsUnitTestRun() const override { return true; }

    RecordingStatusFrame frame;

private:
    IAppHost* m_previous;
    int m_previousState;
};
