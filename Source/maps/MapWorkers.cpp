/*
 * Runs a site-file open or save on a worker thread object and blocks until it finishes, with no
 * time-out; the load thread keeps the opened map for the caller.
 */
#include "maps/MapWorkers.h"

#include "maps/SiteMap.h"

namespace {

// The document's save: everything but the temporary-copy bits.
constexpr int kDocumentSaveFlags = 0x7F;

} // namespace

void CMapLoadThread::Run() { m_result = CSiteMap::Open(m_path); }

void CMapSaveThread::Run() { m_map.Save(m_path, m_flags, 0); }

CSiteMap* OpenSiteMapInThread(const std::string& path) {
    CMapLoadThread thread(path);
    thread.RunThread(CWorkerThread::kNoTimeout);
    return thread.GetResult();
}

void SaveSiteMapInThread(const std::string& path, CSiteMap& map) {
    CMapSaveThread(path, map, kDocumentSaveFlags).RunThread(CWorkerThread::kNoTimeout);
}
