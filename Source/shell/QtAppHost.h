#pragma once
// The host over Qt's event loop: the user-interface thread is the
// application's thread; status and progress given on another thread travel
// to it as posted events. Message boxes, the user agent and the run mode are
// the application's, which derives from this class.
#include "foundation/AppHost.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

class QObject;

class CQtAppHost : public IAppHost {
public:
    // Made on the user-interface thread once the Qt application exists.
    CQtAppHost();
    ~CQtAppHost() override;
    CQtAppHost(const CQtAppHost&) = delete;
    CQtAppHost& operator=(const CQtAppHost&) = delete;

    bool IsUiThread() const override;
    void PumpPending(int timeoutMs) override;
    // The message pane (0) or another pane; empty shows the idle text.
    void SetStatusText(int pane, const std::string& text) override;
    // A position outside 0..100 is ignored; pageId 0 adds no tree item.
    void SetProgress(int percent, int pageId) override;

    // Drops the status and progress updates still queued.
    void FlushQueued();

private:
    class CQueueSink;
    friend class CQueueSink;
    void ShowText(int pane, const std::string& text);
    void ShowQueuedText(int pane);
    void ShowProgress(int percent, int pageId);

    std::unique_ptr<QObject> m_sink;
    // The latest text posted for each pane: queued updates all show it.
    std::mutex m_textLock;
    std::map<int, std::string> m_postedText;
};

// The Qt host in use, or null.
CQtAppHost* QtAppHost();
