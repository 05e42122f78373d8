#pragma once
// An engine page that, while silent, never asks anybody anything: alerts
// vanish, questions are answered "no", and new windows, file choosers,
// certificate questions, log-ins, permission requests and downloads are all
// refused without a word. Printing needs no answer: nothing here prints.
// The subclass says when it is silent; otherwise the engine's own answers
// hold, and the handlers others connect to these requests decide.
#include <QWebEnginePage>

class QWebEngineProfile;

class CSilenceableWebPage : public QWebEnginePage {
public:
    // Plug-ins, the PDF viewer and windows opened by scripts stay off for
    // good: they open windows outside the page.
    CSilenceableWebPage(QWebEngineProfile* profile, QObject* parent);
    ~CSilenceableWebPage() override;

    virtual bool IsSilent() const = 0;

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
