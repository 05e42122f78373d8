#pragma once
// SIGTERM, SIGINT and SIGHUP as events of the user-interface thread: the
// handler only writes the signal's number into a pipe, and the thread's
// event loop (or any wait that pumps it) acts on it.
#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

class CStopSignals : public QObject {
public:
    // onStop runs on the user-interface thread once per signal received.
    explicit CStopSignals(std::function<void(int)> onStop);
    // Puts the previous handlers back.
    ~CStopSignals() override;
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

private:
    void Drain();

    std::function<void(int)> m_onStop;
    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};
