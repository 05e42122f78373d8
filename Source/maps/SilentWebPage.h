#pragma once
// An engine page that never asks anybody anything: the off-screen renderer
// runs unattended inside a crawl, so dialogs, certificate questions, log-ins,
// permission requests, new windows and downloads are all answered "no"
// without a word.
#include <QWebEnginePage>

class QWebEngineProfile;

class CSilentWebPage final : public QWebEnginePage {
public:
    // Also applies the renderer's settings: no scripts, plug-ins or
    // scroll bars, images on, local pages kept from remote addresses.
    explicit CSilentWebPage(QWebEngineProfile* profile);

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;
};
