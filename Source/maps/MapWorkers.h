#pragma once
// Opening and saving site files on a worker while the calling thread waits
// (and keeps the window alive); neither has a time-out or can be cancelled.
#include "foundation/WorkerThread.h"

#include <string>

class CSiteMap;

// Opens path on a CMapLoadThread; its map becomes the current map, which is
// returned. Failures as CSiteMap::Open.
CSiteMap* OpenSiteMapInThread(const std::string& path);
// Saves map to path (flags 0x7F, the document save) on a CMapSaveThread.
void SaveSiteMapInThread(const std::string& path, CSiteMap& map);

class CMapLoadThread : public CWorkerThread {
public:
    explicit CMapLoadThread(std::string path) : m_path(std::move(path)) {}
    CSiteMap* GetResult() const { return m_result; }

protected:
    void Run() override;
    void Cancel() override {}

private:
    std::string m_path;
    CSiteMap* m_result = nullptr;
};

class CMapSaveThread : public CWorkerThread {
public:
    CMapSaveThread(std::string path, CSiteMap& map, int flags)
        : m_path(std::move(path)), m_map(map), m_flags(flags) {}

protected:
    void Run() override;
    void Cancel() override {}

private:
    std::string m_path;
    CSiteMap& m_map;
    int m_flags;
};
