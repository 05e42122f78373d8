/*
 * Runs Publish to Web. A modified document is saved first, the user picks a site, and the folder
 * of the current map's page is then posted on a worker thread while the busy state and progress
 * are shown. The worker wraps a CPublisher: it turns the publisher's sent/total callback into a
 * percentage and passes Cancel on to it. PostCurrentMap is the part shared with callers that
 * publish without the dialog.
 */
#include "shell/PublishCommand.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Progress.h"
#include "foundation/StringTable.h"
#include "foundation/WorkerThread.h"
#include "shell/AppStateFunctions.h"
#include "shell/DialogEx.h"
#include "shell/DocumentMaps.h"
#include "shell/MapDoc.h"
#include "shell/PublishSiteDlg.h"

#include <openssl/crypto.h>

#include <filesystem>

namespace {

constexpr unsigned kIdsPublishUnsaved = 40154;

class CPublishWorker final : public CWorkerThread {
public:
    CPublishWorker(std::string folder, PublishSite site)
        : m_folder(std::move(folder)), m_site(std::move(site)) {
        m_publisher.SetProgress([](size_t sent, size_t total) {
            // A percentage of files sent, with an empty folder counting as done. For example, 3 of
            // 8 gives 37.
            SetProgress(total == 0 ? 100 : static_cast<int>(sent * 100 / total));
        });
    }
    // Read by the caller once RunThread has returned.
    PublishResult result;

protected:
    void Run() override {
        result = m_publisher.Post(m_folder, m_site);
        // The thread is parked for the next worker and may outlive the
        // program's clean-up: what the SSH and TLS libraries keep for it
        // goes now.
        OPENSSL_thread_stop();
    }
    void Cancel() override { m_publisher.Cancel(); }

private:
    std::string m_folder;
    PublishSite m_site;
    CPublisher m_publisher;
};

} // namespace

PublishResult PostCurrentMap(const IDocumentMaps& maps, const PublishSite& site) {
    const std::string page = maps.HasCurrentMap() ? maps.GetMapPagePath() : std::string();
    if (page.empty()) {
        PublishResult result;
        result.reason = "there is no map to publish";
        return result;
    }
    // The page's parent folder is posted as a whole, so the files beside the page and in its
    // sub-folders go too.
    CPublishWorker worker(std::filesystem::path(page).parent_path().string(), site);
    worker.RunThread(CWorkerThread::kNoTimeout);
    return std::move(worker.result);
}

void RunPublishCommand(CMapDoc& doc, QWidget* owner) {
    if (doc.IsModified()) {
        if (ShowMessageBox(MB_OKCANCEL | MB_ICONQUESTION, LoadStringResource(kIdsPublishUnsaved)) !=
            IDOK)
            return;
        // A document with no path goes through Save As, and any other is written to its own path.
        // If either is cancelled or fails, the command stops.
        const bool saved =
            doc.GetPathName().empty() ? doc.SaveAs() : doc.OnSaveDocument(doc.GetPathName());
        if (!saved)
            return;
    }
    const IDocumentMaps& maps = doc.GetMaps();
    if (!maps.HasCurrentMap())
        return;
    CPublishSites sites;
    CPublishSiteDlg chooser(sites, owner);
    if (chooser.DoModal() != IDOK)
        return;
    const PublishSite site = chooser.GetSite();
    ResetProgress();
    BeginBusyState(true);
    SetProgress(0);
    PublishResult result;
    // A CError thrown while posting becomes the failure reason, so the busy state below is still
    // ended.
    try {
        result = PostCurrentMap(maps, site);
    } catch (const CError& error) {
        result.reason = error.GetReportText();
    }
    SetProgress(0);
    EndBusyState();
    ResetProgress();
    if (!result.ok) {
        CMsgError(ERR_PUBLISH_FAILED, result.Describe(site) + ".\r\n", ERR_HERE)
            .Report(MB_ICONWARNING, {site.name});
        return;
    }
    // Reports the count of files sent, e.g. "(12 files)".
    SetStatusText("The map was published to " + site.name + " (" +
                  std::to_string(result.sent.size()) + " files).");
}
