/*
 * Carries status-pane text and progress to the status frame from any thread. On the user-interface
 * thread both are shown at once. From another thread, text is stored per pane in m_postedText
 * under m_textLock, and an event naming only the pane is posted to the sink; progress events carry
 * their own position and page id. The sink lives on the application's thread, so Qt delivers those
 * events there and it hands them back to the host's Show methods. FlushQueued drops pending
 * events; a direct progress update and the destructor both call it.
 */
#include "shell/QtAppHost.h"

#include "foundation/Log.h"
#include "foundation/Utf8.h"
#include "shell/AppStateFunctions.h"
#include "shell/MessagePump.h"
#include "shell/StatusFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <exception>

namespace {

// Both types lie above QEvent::User, so they stay clear of Qt's own event types; the sink tells
// the two apart only by these values.
const QEvent::Type kStatusTextEvent = static_cast<QEvent::Type>(QEvent::User + 0x100);
const QEvent::Type kProgressEvent = static_cast<QEvent::Type>(QEvent::User + 0x101);

class CStatusTextEvent : public QEvent {
public:
    // Only the pane travels; the text is read from m_postedText when the event is handled, so
    // every queued event for a pane shows its latest text.
    explicit CStatusTextEvent(int pane) : QEvent(kStatusTextEvent), pane(pane) {}
    const int pane;
};

class CProgressEvent : public QEvent {
public:
    CProgressEvent(int pos, int pageId) : QEvent(kProgressEvent), pos(pos), pageId(pageId) {}
    const int pos;
    // A page id rather than the page: the page may be gone when it arrives.
    const int pageId;
};

// The text a posted status update carries at most, in bytes.
constexpr std::size_t kMaxPostedText = 510;

// Set by the constructor, and cleared by the destructor only while it still points at that host.
CQtAppHost* g_qtHost = nullptr;

} // namespace

// Receives the posted updates on the user-interface thread.
class CQtAppHost::CQueueSink : public QObject {
public:
    explicit CQueueSink(CQtAppHost& host) : m_host(host) {}

    // Any other event type goes on to QObject; the two own types always count as handled, even
    // when showing them threw.
    bool event(QEvent* e) override {
        if (e->type() != kStatusTextEvent && e->type() != kProgressEvent)
            return QObject::event(e);
        // Nothing may unwind through the event loop.
        try {
            if (e->type() == kStatusTextEvent)
                m_host.ShowQueuedText(static_cast<CStatusTextEvent*>(e)->pane);
            else {
                const auto* progress = static_cast<CProgressEvent*>(e);
                m_host.ShowProgress(progress->pos, progress->pageId);
            }
        } catch (...) {
            g_theLog.Printf(LOG_ERROR, "CQtAppHost: a status update failed\n");
        }
        return true;
    }

private:
    CQtAppHost& m_host;
};

// Moving the sink to the application's thread makes posted events run there even when the host is
// built elsewhere; with no application yet, the sink stays on the constructing thread.
CQtAppHost::CQtAppHost() : m_sink(std::make_unique<CQueueSink>(*this)) {
    if (QCoreApplication* app = QCoreApplication::instance())
        m_sink->moveToThread(app->thread());
    g_qtHost = this;
}

CQtAppHost::~CQtAppHost() {
    if (g_qtHost == this)
        g_qtHost = nullptr;
    // Removes the events still addressed to the sink before the sink and the text map are
    // destroyed.
    FlushQueued();
}

CQtAppHost* QtAppHost() { return g_qtHost; }

bool CQtAppHost::IsUiThread() const {
    const QCoreApplication* app = QCoreApplication::instance();
    // False when no QCoreApplication exists, so SetStatusText and SetProgress then always take the
    // posting path.
    return app && QThread::currentThread() == app->thread();
}

void CQtAppHost::PumpPending(int timeoutMs) { PumpPendingMessages(timeoutMs); }

void CQtAppHost::SetStatusText(int pane, const std::string& text) {
    if (!IsUiThread()) {
        {
            std::lock_guard lock(m_textLock);
            // Only the newest text is kept: if pane 0 gets "A" and then "B" before the loop runs,
            // both queued events show "B". Posted text is cut to kMaxPostedText bytes, unlike text
            // shown directly.
            m_postedText[pane] = Utf8Prefix(text, kMaxPostedText);
        }
        QCoreApplication::postEvent(m_sink.get(), new CStatusTextEvent(pane));
        return;
    }
    {
        // Updates of the pane still queued show this newer text too.
        std::lock_guard lock(m_textLock);
        // Only an entry that already exists is updated, so a pane that never had text posted gets
        // no map entry here.
        if (const auto it = m_postedText.find(pane); it != m_postedText.end())
            it->second = text;
    }
    ShowText(pane, text);
}

void CQtAppHost::ShowText(int pane, const std::string& text) {
    IStatusFrame* frame = StatusFrame();
    if (!frame)
        return;
    frame->ShowPaneText(pane, text.empty() ? GetStatusIdleText() : text);
}

void CQtAppHost::ShowQueuedText(int pane) {
    std::string text;
    {
        std::lock_guard lock(m_textLock);
        // operator[] adds an empty entry for an unknown pane, and ShowText turns empty text into
        // the idle text.
        text = m_postedText[pane];
    }
    ShowText(pane, text);
}

void CQtAppHost::SetProgress(int percent, int pageId) {
    if (!IsUiThread()) {
        QCoreApplication::postEvent(m_sink.get(), new CProgressEvent(percent, pageId));
        return;
    }
    // An older queued position must not overwrite this one.
    FlushQueued();
    ShowProgress(percent, pageId);
}

// A queued update leaves those queued after it: they are newer.
void CQtAppHost::ShowProgress(int percent, int pageId) {
    // The unsigned cast turns a negative value into a huge one, so this single test rejects both
    // -1 and 101.
    if (static_cast<unsigned>(percent) > 100)
        return;
    IStatusFrame* frame = StatusFrame();
    if (!frame)
        return;
    frame->ShowProgress(percent);
    if (pageId != 0)
        frame->AddPageItem(pageId);
}

void CQtAppHost::FlushQueued() {
    // Queued text events go too, yet m_postedText keeps its entries for the next update of each
    // pane.
    QCoreApplication::removePostedEvents(m_sink.get(), kStatusTextEvent);
    QCoreApplication::removePostedEvents(m_sink.get(), kProgressEvent);
}

// Does nothing while no Qt host is registered.
void FlushStatusMessages() {
    if (CQtAppHost* host = QtAppHost())
        host->FlushQueued();
}
