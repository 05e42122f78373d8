#pragma once
// The application object: the start-up sequence, the command line and the
// unattended run, opening files given by the shell or the user, the run's
// exit status, and the host the lower layers reach the window through.
#include "shell/BrowserOCXControl.h"
#include "shell/EngineUserAgent.h"
#include "shell/MapCmdLine.h"
#include "shell/OffscreenWebView.h"
#include "shell/QtAppHost.h"
#include "shell/RecentFileList.h"
#include "shell/SiteFileLock.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class CMapDoc;
class IDocumentMaps;

class CQuorbApp : public CQtAppHost {
public:
    // Made once the Qt application exists; args without the program name.
    CQuorbApp(std::vector<std::string> args, std::string startupDir, bool headless);
    ~CQuorbApp() override;
    CQuorbApp(const CQuorbApp&) = delete;
    CQuorbApp& operator=(const CQuorbApp&) = delete;

    // The start-up sequence; false ends the program at once (a failed
    // installation check, a failed unattended run).
    bool InitInstance();
    // Ends the run's objects; returns the process's exit status: 0, or 1
    // after a failed step or a stop signal.
    int ExitInstance();
    // What the run writes to stderr on its way out; empty when it succeeded.
    const std::string& GetFailureLine() const { return m_failureLine; }

    // SIGTERM, SIGINT, SIGHUP: the crawl stops and the program ends; the
    // run's line says so when it ends.
    void OnStopSignal(int signal);

    // A site file becomes the document; anything else is shown in the pane.
    void OpenDocumentFile(const std::string& path);
    void OnFileOpen();

    const CMapCmdLine& GetCommandLine() const { return m_cmdLine; }
    const std::string& GetStartupDirectory() const { return m_startupDir; }
    // The support text: plain for the log, or with every field
    // percent-encoded for a mail-to query.
    std::string GetSupportInformation(bool forMail) const;
    CMapDoc* GetDocument() const { return m_doc.get(); }
    CMainFrame* GetMainFrame() const { return m_frame.get(); }

    // IAppHost
    int MessageBox(unsigned flags, const std::string& text) override;
    std::string BrowserUserAgent() const override { return EngineUserAgent(); }
    bool IsAutomapRun() const override { return m_cmdLine.IsUnattended(); }
    bool IsUnitTestRun() const override { return m_cmdLine.m_bUnitTest || m_cmdLine.m_bTestSuite; }

private:
    void Start();
    void ProcessShellCommand();
    void RegisterRestart();
    // Once a run: on stderr when unattended, else in a message.
    void ReportDamagedSettings();
    bool RunUnattended();
    void Fail(const std::string& line);
    // The first stop signal, also one whose event is still on its way.
    int StopSignal() const;
    void SetWatchdogNote(std::string note);

    std::vector<std::string> m_args;
    std::string m_startupDir;
    bool m_headless;
    CMapCmdLine m_cmdLine;
    CBrowserOCXControl m_browserControl;
    COffscreenViewMaker m_viewMaker;
    CGlobalInstall<IOffscreenViewMaker> m_installViewMaker{g_offscreenViewMaker, m_viewMaker};
    CRecentFileList m_recentFiles;
    CSiteFileLock m_lock;
    std::unique_ptr<IDocumentMaps> m_maps;
    std::unique_ptr<CMapDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    int m_openFilterIndex = 1;
    int m_stopSignal = 0;
    bool m_saved = false;
    std::string m_watchdogNote;
    int m_exitStatus = 0;
    std::string m_failureLine;
    IAppHost* m_previousHost;
};
