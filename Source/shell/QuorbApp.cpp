/*
 * Runs the program's start-up, command line and shutdown over Qt. The constructor parses the
 * arguments and installs the object as the application host. InitInstance runs Start, which checks
 * the installation and then builds the document, the main window, the browser control, text
 * analysis and the rule set. Start then opens the file named on the command line, performs an
 * unattended run when one is asked for, and registers for session restart. Failures gather in the
 * first line passed to Fail and in m_exitStatus, and stop signals in m_stopSignal. ExitInstance
 * tears everything down and returns the status.
 */
#include "shell/QuorbApp.h"

#include "checking/RuleSet.h"
#include "checking/TextAnalysis.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "foundation/ProductInfo.h"
#include "maps/MapSaveTransaction.h"
#include "maps/Thumbnail.h"
#include "shell/AppStateFunctions.h"
#include "shell/Automap.h"
#include "shell/CurrentDocumentMaps.h"
#include "shell/DialogEx.h"
#include "shell/FileDialogs.h"
#include "shell/Installation.h"
#include "shell/MainFrame.h"
#include "shell/MapCoolBar.h"
#include "shell/MapDoc.h"
#include "shell/MapWebView.h"
#include "shell/ProgramPageActions.h"
#include "shell/PublishCommand.h"
#include "shell/PublishSites.h"
#include "shell/ShellUi.h"
#include "shell/StaleRunFolders.h"
#include "shell/StopSignals.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"

#include <libxml/xmlversion.h>
#include <libxslt/xsltconfig.h>
#include <sys/sysinfo.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QSessionManager>
#include <QSysInfo>
#include <QUrl>
#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// The message's first line, for the one line stderr gets.
std::string FirstLine(const std::string& text) {
    // With no line break, find_first_of gives npos and the whole text is kept; for "a\r\nb" the
    // result is "a".
    return text.substr(0, text.find_first_of("\r\n"));
}

QMessageBox::Icon IconOf(unsigned flags) {
    // Only the bits under 0xF0 choose the icon; a value matching none of the four cases gets no
    // icon.
    switch (flags & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int AskWithQt(unsigned flags, const std::string& text) {
    QMessageBox box(IconOf(flags), QString::fromStdString(GetProductName()),
                    QString::fromStdString(text));
    // Only the MB_TYPEMASK bits choose the buttons; any other type shows a lone Ok.
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    // Every result other than Ok, Yes or No is answered as IDCANCEL.
    switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
    }
}

// The unattended run's steps over the document and the window.
class CDocumentSteps final : public IAutomapSteps {
public:
    CDocumentSteps(CMapDoc& doc, IDocumentMaps& maps, CMainFrame* frame,
                   std::function<bool()> stopped)
        : m_doc(doc), m_maps(maps), m_frame(frame), m_stopped(std::move(stopped)) {}
    // A run without a main window is reported as having nothing to work on, even when a map is
    // current.
    bool HasMapAndWindow() const override { return m_maps.HasCurrentMap() && m_frame; }
    bool IsStopped() const override { return m_stopped(); }
    bool CanPublish(const std::string& site) const override {
        // The site list is read anew on each call, so a site is looked up as it stands at that
        // moment.
        return CPublishSites().Find(site).has_value();
    }
    void RepaintNow() override { m_frame->RepaintNow(); }
    bool Update() override { return m_doc.Update(kCrawlUpdate); }
    bool Save(const std::string& path) override { return m_doc.OnSaveDocument(path); }
    bool Publish(const std::string& name) override {
        const std::optional<PublishSite> site = CPublishSites().Find(name);
        if (!site)
            return false;
        // Files sent before a failure are logged as well, so the log shows how far the post got.
        const PublishResult result = PostCurrentMap(m_maps, *site);
        for (const std::string& file : result.sent)
            g_theLog.Printf(LOG_STARTUP, "Published %s\n", file.c_str());
        if (!result.ok)
            m_publishFailure = "zelvaro: " + result.Describe(*site);
        return result.ok;
    }
    // The line for a failed publish, naming the site and the file.
    const std::string& GetPublishFailure() const { return m_publishFailure; }
    void PostClose() override {
        // Queued, so the window closes only once control is back in the event loop, after the
        // current step has returned.
        QMetaObject::invokeMethod(
            m_frame, [frame = m_frame] { frame->close(); }, Qt::QueuedConnection);
    }

private:
    CMapDoc& m_doc;
    IDocumentMaps& m_maps;
    CMainFrame* m_frame;
    std::string m_publishFailure;
    std::function<bool()> m_stopped;
};

} // namespace

// AppHost() is read in the initializer list, before the body's SetAppHost(this), so the destructor
// can put the earlier host back.
CQuorbApp::CQuorbApp(std::vector<std::string> args, std::string startupDir, bool headless)
    : m_args(std::move(args)), m_startupDir(std::move(startupDir)), m_headless(headless),
      m_maps(std::make_unique<CCurrentDocumentMaps>()), m_previousHost(&AppHost()) {
    m_cmdLine.Parse(m_args, m_startupDir);
    SetAppState(kAppStarting);
    SetAppHost(this);
    g_theBrowserControl.Install(&m_browserControl);
}

CQuorbApp::~CQuorbApp() {
    // Clears the note first, because the stop-signal code holds a pointer into m_watchdogNote,
    // which is destroyed with this object.
    CStopSignals::SetWatchdogNote(nullptr);
    g_theBrowserControl.Install(nullptr);
    // Puts back the host that was active before, or none when that host was this object.
    SetAppHost(m_previousHost == this ? nullptr : m_previousHost);
}

bool CQuorbApp::InitInstance() {
    g_theLog.Printf(LOG_STARTUP, "InitInstance(): IN\n");
    try {
        Start();
    } catch (const CError& error) {
        g_theLog.Printf(LOG_STARTUP, "InitInstance: caught CError\n");
        SetAppState(kAppExiting);
        error.Report(MB_ICONERROR);
        // A line already set through Fail is kept; an error whose code is 0 adds no line of its
        // own, although it is still reported.
        if (m_failureLine.empty() && error.GetCode() != 0)
            Fail("zelvaro: " + FirstLine(error.GetReportText()));
        m_exitStatus = 1;
        return false;
    }
    // A recorded failure or a stop ends start-up without an exception, and the state never becomes
    // idle.
    if (!m_failureLine.empty() || StopSignal() != 0)
        return false;
    SetAppState(kAppIdle);
    return true;
}

void CQuorbApp::Start() {
    CPrefs& prefs = *g_thePrefs;
    g_theLog.Printf(LOG_STARTUP, "InitInstance(): parsing command line\n");
    const InstallationProblem problem = CheckInstallation(prefs);
    // The line reads "zelvaro: " with the message's first line, followed by the path in
    // parentheses when one is given; the silent error then unwinds to InitInstance, which sets the
    // exit status.
    if (problem.code != 0) {
        Fail("zelvaro: " + FirstLine(FormatMessageText(problem.code, {problem.path}).value_or("")) +
             (problem.path.empty() ? "" : " (" + problem.path + ")"));
        throw CSilentError(ERR_HERE);
    }
    g_theLog.Printf(LOG_STARTUP, "InitInstance(): LoadStdProfileSettings\n");
    m_recentFiles.Load();
    g_theLog.Printf(LOG_STARTUP, "InitInstance(): %s\n", GetSupportInformation(false).c_str());
    RemoveStaleRunFolders(QDir::tempPath().toStdString(), prefs.RestartStateFile.Get());

    g_theLog.Printf(LOG_STARTUP, "InitInstance(): AddDocTemplate\n");
    // The document comes first because the window is built on it; the document only learns its
    // owner window once the window exists.
    m_doc = std::make_unique<CMapDoc>(*m_maps, &m_recentFiles);
    CMainFrame::Callbacks callbacks;
    callbacks.openFile = [this] { OnFileOpen(); };
    callbacks.openPath = [this](const std::string& path) { OpenDocumentFile(path); };
    callbacks.recentFiles = [this] { return m_recentFiles.GetFiles(); };
    m_frame = std::make_unique<CMainFrame>(*m_doc, std::move(callbacks), m_headless);
    m_doc->SetOwnerWindow(m_frame.get());
    // The query is also called on this app's m_doc, so it stays false until a document exists.
    m_browserControl.SetPane(m_frame->GetWebView(),
                             [this] { return m_doc && m_doc->IsMapShownInBrowser(); });
    ConnectProgramPageMethods(*m_frame, *m_doc, GetSupportInformation(false));
    if (CMapWebView* pane = m_frame->GetWebView())
        pane->SetSupportMailQuery([this] { return GetSupportInformation(true); });
    m_frame->show();
    ReportDamagedSettings();

    g_theLog.Printf(LOG_STARTUP, "InitInstance(): GetBrowser()->Init()\n");
    // The error thrown here is caught in InitInstance, which sets exit status 1.
    if (!m_browserControl.Init())
        throw CMsgError(ERR_INTERNAL, "The network library cannot be started.\r\n", ERR_HERE);
    // Its views are made as pictures are taken, so a run that takes none
    // never starts the browser engine for it.
    auto thumbnail = std::make_unique<CThumbnail>();
    thumbnail->SetViewCount(CThumbnail::DefaultViewCount());
    m_browserControl.SetPageRenderer(std::move(thumbnail));
    g_theLog.Printf(LOG_STARTUP, "InitInstance(): ShowHomePage()\n");
    if (CMapWebView* pane = m_frame->GetWebView())
        pane->ShowHomePage();
    g_theLog.Printf(LOG_STARTUP, "InitInstance(): CTextAnalysis::Init()\n");
    CTextAnalysis::Init(prefs.GetRulesFolder());
    // The rule set may be absent, in which case only text analysis is started.
    if (g_theRuleSet)
        g_theRuleSet->Init();
    g_theLog.Printf(LOG_STARTUP, "InitInstance(): ProcessShellCommand()\n");
    // An unattended run happens inside this call, before InitInstance returns and before the event
    // loop starts; restart registration follows it.
    ProcessShellCommand();
    g_theLog.Printf(LOG_STARTUP, "InitInstance(): RegisterApplicationRestartStub\n");
    RegisterRestart();
}

void CQuorbApp::ReportDamagedSettings() {
    // An empty path means the registry kept no damaged copy, so there is nothing to report.
    const std::string copy = g_theRegistry ? g_theRegistry->GetDamagedCopyPath() : std::string();
    if (copy.empty())
        return;
    const std::string text = "The settings file " + g_theRegistry->GetFilePath() +
                             " is damaged: what could not be read takes its default, and the "
                             "damaged file is kept as " +
                             copy + ".";
    // Unattended runs get a warning line on stderr instead of a dialog nobody would answer.
    if (IsAutomapRun())
        std::fprintf(stderr, "zelvaro: warning: %s\n", text.c_str());
    else
        MessageBox(MB_OK | MB_ICONWARNING, text);
}

void CQuorbApp::RegisterRestart() {
    // Only a session manager that saves the session restarts the program;
    // then the restart state and the run's folder outlive this run.
    QObject::connect(
        qApp, &QGuiApplication::saveStateRequest, m_frame.get(), [this](QSessionManager& session) {
            // The restarted program is run with "/Restart" as its argument, and only when it was
            // running as the session was saved.
            session.setRestartCommand({QCoreApplication::applicationFilePath(), "/Restart"});
            session.setRestartHint(QSessionManager::RestartIfRunning);
            if (m_doc)
                m_doc->SaveRestartState();
            g_thePrefs->m_bKeepRestartState = true;
        });
}

void CQuorbApp::ProcessShellCommand() {
    // Set before anything is opened, so a stop while loading says that nothing was saved to the
    // file.
    if (m_cmdLine.IsUnattended())
        SetWatchdogNote("; nothing was saved to " + m_cmdLine.m_strFileName);
    if (m_cmdLine.m_bRestart) {
        // A restart restores the saved state and ignores any file name.
        m_doc->RestoreRestartState();
    } else if (!m_cmdLine.m_strFileName.empty()) {
        // A stop that came in before opening returns at once, skipping an unattended run as well.
        if (StopSignal() != 0)
            return;
        std::string problem;
        if (m_cmdLine.IsUnattended()) {
            // The lock is taken on the site file itself; if it fails, the problem becomes the
            // failure line and the file is neither opened nor run.
            if (!m_lock.Acquire(m_cmdLine.m_strFileName, problem)) {
                Fail("zelvaro: " + problem);
                return;
            }
            // What a killed save of this file left; a run holds the lock.
            RemoveStaleSaveFolders(m_cmdLine.m_strFileName);
        }
        OpenDocumentFile(m_cmdLine.m_strFileName);
    }
    if (m_cmdLine.IsUnattended())
        RunUnattended();
}

bool CQuorbApp::RunUnattended() {
    const std::string& siteFile = m_cmdLine.m_strFileName;
    CDocumentSteps steps(*m_doc, *m_maps, m_frame.get(), [this] { return StopSignal() != 0; });
    const AutomapResult result = DoAutomap(steps, m_cmdLine);
    // These three results all mean the site file was written, so a later stop reports it as saved.
    m_saved = result == AutomapResult::kDone || result == AutomapResult::kPublishFailed ||
              result == AutomapResult::kStoppedAfterSave;
    if (m_saved)
        SetWatchdogNote(" after the site file was saved: " + siteFile);
    // A stop is told when the run ends, whatever the steps made of it.
    if (StopSignal() != 0)
        return false;
    // A publish failure prefers the line from the steps, which names the site and the file; any
    // other result except kDone gets a general description.
    if (result == AutomapResult::kPublishFailed && !steps.GetPublishFailure().empty())
        Fail(steps.GetPublishFailure());
    else if (result != AutomapResult::kDone)
        Fail(DescribeAutomapFailure(result, siteFile, m_cmdLine.m_strPublishSite));
    return result == AutomapResult::kDone;
}

void CQuorbApp::SetWatchdogNote(std::string note) {
    // The pointer is cleared before the string is reassigned, since the assignment may free the
    // buffer that the old pointer referred to.
    CStopSignals::SetWatchdogNote(nullptr);
    m_watchdogNote = std::move(note);
    CStopSignals::SetWatchdogNote(m_watchdogNote.c_str());
}

int CQuorbApp::StopSignal() const {
    // A signal passed to OnStopSignal takes precedence; otherwise whatever CStopSignals has
    // received is returned.
    return m_stopSignal != 0 ? m_stopSignal : CStopSignals::Received();
}

void CQuorbApp::Fail(const std::string& line) {
    // The first failure line wins; later calls only keep the exit status at 1.
    if (m_failureLine.empty())
        m_failureLine = line;
    m_exitStatus = 1;
}

void CQuorbApp::OnStopSignal(int signal) {
    g_theLog.Printf(LOG_STARTUP, "Stopped by signal %d\n", signal);
    // Only the first signal is kept, so a second one cannot change the description of the stop.
    if (m_stopSignal == 0)
        m_stopSignal = signal;
    // The crawl or the operation below unwinds on this state, then the
    // event loop ends (or start-up does, when the loop never ran).
    SetAppState(kAppExiting);
    QCoreApplication::exit(1);
}

int CQuorbApp::ExitInstance() {
    // The web pane is detached before the window and the document are destroyed; the browser
    // control closes after them, and the file lock is released last.
    m_browserControl.SetPane(nullptr, {});
    m_frame.reset();
    m_doc.reset();
    m_browserControl.Close();
    m_lock.Release();
    // A stop replaces any failure line with DescribeStop's text, which depends on whether the run
    // was unattended and whether the site file was saved.
    if (const int signal = StopSignal()) {
        m_failureLine =
            DescribeStop(signal, m_cmdLine.IsUnattended(), m_saved, m_cmdLine.m_strFileName);
        m_exitStatus = 1;
    }
    return m_exitStatus;
}

void CQuorbApp::OpenDocumentFile(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    // When the absolute path cannot be formed or does not exist, the path is used exactly as
    // given.
    const std::string full = !error && fs::exists(absolute, error) ? absolute.string() : path;
    if (IsSiteFileExtension(full)) {
        // When the user declines to save or discard the open document, the new file is not opened.
        if (!m_doc->SaveModified())
            return;
        if (m_doc->OnOpenDocument(full))
            g_thePrefs->DefaultDir = fs::path(full).parent_path().string() + "/";
        return;
    }
    // Anything other than a site file is handled as a link and navigated to; only local files
    // enter the recent list, under the path as given rather than the absolute one.
    const CLink link(kLinkUndecided, full, nullptr);
    ShellUi().Navigate(std::string(link.GetUrl().View()), 0);
    if (link.GetType() == kLinkLocalFile)
        m_recentFiles.Add(path);
}

void CQuorbApp::OnFileOpen() {
    const std::optional<std::string> chosen =
        ChooseFileToOpen(m_frame.get(), g_thePrefs->DefaultDir.Get(), m_openFilterIndex);
    if (!chosen)
        return;
    // When the chooser is cancelled nothing is saved and nothing is opened.
    g_thePrefs->SaveCurrentDir(*chosen);
    OpenDocumentFile(*chosen);
}

int CQuorbApp::MessageBox(unsigned flags, const std::string& text) {
    if (IsAutomapRun())
        return ShowMessageBox(flags, text); // logs it and answers for nobody
    // On the user-interface thread the question is asked directly; a blocking invoke from that
    // thread would wait on itself.
    if (IsUiThread())
        return AskWithQt(flags, text);
    int answer = IDCANCEL;
    // The call runs on qApp's thread and blocks until the box is closed; answer is captured by
    // reference and stays IDCANCEL if nothing sets it.
    QMetaObject::invokeMethod(
        qApp, [&] { answer = AskWithQt(flags, text); }, Qt::BlockingQueuedConnection);
    return answer;
}

std::string CQuorbApp::GetSupportInformation(bool forMail) const {
    struct sysinfo info {};
    // Total memory in bytes is totalram times mem_unit, shifted right by 20 to give MB: 4194304
    // units of 4096 bytes make 2^34 bytes, which is 16384 MB. If sysinfo fails, 0 MB is reported.
    const uint64_t memoryMb =
        ::sysinfo(&info) == 0 ? (uint64_t{info.totalram} * info.mem_unit) >> 20 : 0;
    std::string site;
    // The site's home URL is added only when a map is current and its main site has a home page;
    // otherwise the body ends in "MB ".
    if (m_maps && m_maps->HasCurrentMap() && g_theWeb && g_theWeb->GetMainSite())
        if (const CPage* home = g_theWeb->GetMainSite()->GetHomePage())
            site = std::string(home->GetUrl().View());
    const std::string subject = GetProductName() + " Support Request";
    const std::string body = "Essential Support Information: " + GetProductTitle() +
                             " Qt: " + qVersion() + " libxml2: " + LIBXML_DOTTED_VERSION +
                             " libxslt: " + LIBXSLT_DOTTED_VERSION +
                             " libcurl: " + curl_version_info(CURLVERSION_NOW)->version +
                             " OS: " + QSysInfo::prettyProductName().toStdString() + " " +
                             QSysInfo::currentCpuArchitecture().toStdString() + " " +
                             std::to_string(memoryMb) + " MB " + site;
    // The plain form serves the program page; the mail query has both subject and body
    // percent-encoded.
    if (!forMail)
        return "subject=" + subject + "&body=" + body;
    const auto encode = [](const std::string& text) {
        return QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString();
    };
    return "subject=" + encode(subject) + "&body=" + encode(body);
}
