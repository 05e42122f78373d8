#pragma once
// SIGTERM, SIGINT and SIGHUP as events of the user-interface thread: the
// handler only notes the signal and writes its number into a pipe, and the
// thread's event loop (or any wait that pumps it) acts on it. The handlers
// are installed first thing, before anything that may take time, and stay
// until the process ends.
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QSocketNotifier;

class CStopSignals : public QObject {
public:
    // Installs the handlers (later calls only add the watchdog). With the
    // watchdog a process that has not ended a while after a stop signal (a
    // step blocked where nothing pumps) is ended with status 1.
    static void Install(bool watchdog);
    // The first stop signal received, or 0.
    static int Received();
    // What the watchdog's line "zelvaro: stopped by signal N" goes on with
    // (null: nothing); the text must stay until it is replaced.
    static void SetWatchdogNote(const char* note);

    // onStop runs on the user-interface thread once per signal received,
    // also for those received before it was made.
    explicit CStopSignals(std::function<void(int)> onStop);
    ~CStopSignals() override;
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

private:
    void Drain();

    std::function<void(int)> m_onStop;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
