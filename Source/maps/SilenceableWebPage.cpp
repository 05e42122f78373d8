/*
 * A web engine page that, while IsSilent answers true, turns away each request that would need a
 * user: certificate errors, logins, feature permissions, client certificates, full screen, quota,
 * protocol handlers, file access, downloads, new windows, file choosers, JavaScript dialogs and
 * console messages. When the page is not silent, the handlers leave the request untouched and the
 * overrides call the base page. The check is made at each request, so a change of silence applies
 * to the next request.
 */
#include "maps/SilenceableWebPage.h"

#include <QAuthenticator>
#include <QWebEngineCertificateError>
#include <QWebEngineClientCertificateSelection>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineProfile>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

CSilenceableWebPage::CSilenceableWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
    // Set once and regardless of silence, so plugins, the PDF viewer and windows opened by script
    // stay off in both modes.
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);

    connect(this, &QWebEnginePage::certificateError, this,
            [this](QWebEngineCertificateError error) {
                // Rejecting the certificate ends the load instead of proceeding past the error.
                if (IsSilent())
                    error.rejectCertificate();
            });
    // An authenticator left empty cancels the request.
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [this](const QUrl&, QAuthenticator* authenticator) {
                if (IsSilent())
                    *authenticator = QAuthenticator();
            });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this](const QUrl&, QAuthenticator* authenticator, const QString&) {
                if (IsSilent())
                    *authenticator = QAuthenticator();
            });
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, Feature feature) {
                // Denied as though by the user, so no prompt is shown.
                if (IsSilent())
                    setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
    connect(this, &QWebEnginePage::selectClientCertificate, this,
            [this](QWebEngineClientCertificateSelection selection) {
                // Goes on without any client certificate instead of asking for one.
                if (IsSilent())
                    selection.selectNone();
            });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [this](QWebEngineFullScreenRequest request) {
                if (IsSilent())
                    request.reject();
            });
    connect(this, &QWebEnginePage::quotaRequested, this, [this](QWebEngineQuotaRequest request) {
        if (IsSilent())
            request.reject();
    });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [this](QWebEngineRegisterProtocolHandlerRequest request) {
                if (IsSilent())
                    request.reject();
            });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [this](QWebEngineFileSystemAccessRequest request) {
                if (IsSilent())
                    request.reject();
            });
    // The profile may serve other pages: only this page's downloads are ours.
    connect(profile, &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest* request) {
                // The profile's signal also reaches this page for other pages' downloads, which
                // must be left to their own pages.
                if (request->page() == this && IsSilent())
                    request->cancel();
            });
}

// The engine page's own destructor may still report requests: by then the
// subclass that answers IsSilent is gone.
CSilenceableWebPage::~CSilenceableWebPage() {
    // Removes every connection from the page and from its profile to this object, including the
    // lambdas connected above.
    disconnect(this, nullptr, this, nullptr);
    disconnect(profile(), nullptr, this, nullptr);
}

QWebEnginePage* CSilenceableWebPage::createWindow(WebWindowType type) {
    // Null tells the engine that no window was made, so the new window does not open.
    return IsSilent() ? nullptr : QWebEnginePage::createWindow(type);
}

QStringList CSilenceableWebPage::chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                                             const QStringList& acceptedMimeTypes) {
    // An empty list means no file was chosen.
    if (IsSilent())
        return {};
    return QWebEnginePage::chooseFiles(mode, oldFiles, acceptedMimeTypes);
}

void CSilenceableWebPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg) {
    if (!IsSilent())
        QWebEnginePage::javaScriptAlert(securityOrigin, msg);
}

bool CSilenceableWebPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) {
    // While silent, a confirm answers false as if cancelled. A prompt does the same and leaves
    // result unchanged.
    return !IsSilent() && QWebEnginePage::javaScriptConfirm(securityOrigin, msg);
}

bool CSilenceableWebPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                                           const QString& defaultValue, QString* result) {
    return !IsSilent() &&
           QWebEnginePage::javaScriptPrompt(securityOrigin, msg, defaultValue, result);
}

void CSilenceableWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                                   const QString& message, int lineNumber,
                                                   const QString& sourceID) {
    // Console output is dropped while the page is silent.
    if (!IsSilent())
        QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}
