#pragma once
// The methods the program's own pages call (window.external, also
// window.zelvaro): printing, page setup, a new map and the scheduled tasks.
// They reach the program through a web channel that only trusted pages get
// (TrustedPages.h), and every call checks again that the page the pane
// shows is trusted: a call that comes late from a page already left is
// ignored. Each call queues its work and returns at once; a new map runs a
// whole crawl, which must not run inside the channel's own delivery.
#include <QObject>
#include <QRectF>
#include <QString>

#include <functional>
#include <string>

class CPageMethods : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Version READ Version CONSTANT)
    Q_PROPERTY(QString SupportInfo READ SupportInfo CONSTANT)

public:
    struct Actions {
        std::function<void()> showHelp;
        std::function<void()> print;
        std::function<void()> pageSetup;
        std::function<void(const std::string&)> newMap;
        std::function<void()> newTask;
        std::function<void(const std::string&)> editTask;
        // The task's name and where the page's element lies, in the pane.
        std::function<void(const std::string&, const QRectF&)> taskOptions;
    };

    // callerTrusted: whether the page the pane shows now may call.
    CPageMethods(std::function<bool()> callerTrusted, QObject* parent = nullptr);

    void SetActions(Actions actions) { m_actions = std::move(actions); }
    void SetSupportInfo(QString text) { m_supportInfo = std::move(text); }

    QString Version() const;
    QString SupportInfo() const { return m_supportInfo; }

    // Each answers false (and does nothing) for a page that may not call.
    Q_INVOKABLE bool ShowHelp();
    Q_INVOKABLE bool Print();
    Q_INVOKABLE bool PageSetup();
    Q_INVOKABLE bool NewMap(const QString& address);
    Q_INVOKABLE bool NewTask();
    Q_INVOKABLE bool EditTask(const QString& name);
    Q_INVOKABLE bool TaskOptions(const QString& name, double x, double y, double width,
                                 double height);

private:
    bool Queue(const char* method, std::function<void()> work);

    std::function<bool()> m_callerTrusted;
    Actions m_actions;
    QString m_supportInfo;
};
