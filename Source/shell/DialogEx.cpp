/*
 * Every dialog and message box checks for an unattended run here before anything is shown. The
 * product name is put into a dialog's texts just before it runs modally. Boxes go to the host, and
 * error codes are turned into text first.
 */
#include "shell/DialogEx.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/ProductInfo.h"
#include "foundation/ReportCurrentException.h"
#include "foundation/Utf8.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr std::size_t kMessageSize = 512;
constexpr const char* kProductMarker = "_PRODUCT_";

// The answer a dismissed box would give: OK for an OK box, No for Yes/No, Cancel for any other
// button set.
int NegativeAnswer(unsigned flags) {
    switch (flags & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    default: return IDCANCEL;
    }
}

// Replaces the marker in text; false when there was none.
bool Substitute(QString& text) {
    if (!text.contains(QLatin1String(kProductMarker)))
        return false;
    // Every occurrence of the marker is replaced, not only the first.
    text.replace(QLatin1String(kProductMarker), QString::fromStdString(GetProductName()));
    return true;
}

template <class Widget>
void SubstituteText(Widget& widget) {
    QString text = widget.text();
    if (Substitute(text))
        widget.setText(text);
}

} // namespace

bool IsUnattendedRun() { return AppHost().IsAutomapRun(); }

int ShowMessageBox(unsigned flags, const std::string& text) {
    IAppHost& host = AppHost();
    if (host.IsAutomapRun()) {
        g_theLog.Printf(LOG_ERROR, "Unattended, not shown: %s\n", text.c_str());
        return NegativeAnswer(flags);
    }
    return host.MessageBox(flags, text);
}

int ReportErrorCode(unsigned flags, uint32_t id, const MessageInserts& inserts) {
    // An id with no message falls back to "Error " and the number, so 42 shows "Error 42".
    std::string text = FormatMessageText(id, inserts).value_or("Error " + std::to_string(id));
    return ShowMessageBox(flags, std::string(Utf8Prefix(text, kMessageSize - 1)));
}

void SubstituteProductName(QWidget& widget) {
    QString title = widget.windowTitle();
    if (Substitute(title))
        widget.setWindowTitle(title);
    // findChildren searches the whole widget tree, so nested children are covered too. Group boxes
    // are handled apart because their text is a title.
    for (QLabel* label : widget.findChildren<QLabel*>())
        SubstituteText(*label);
    for (QAbstractButton* button : widget.findChildren<QAbstractButton*>())
        SubstituteText(*button);
    for (QLineEdit* edit : widget.findChildren<QLineEdit*>())
        SubstituteText(*edit);
    for (QGroupBox* box : widget.findChildren<QGroupBox*>()) {
        QString text = box->title();
        if (Substitute(text))
            box->setTitle(text);
    }
}

CDialogEx::CDialogEx(QWidget* parent) : QDialog(parent) {}

int CDialogEx::DoModal() {
    if (IsUnattendedRun())
        return IDCANCEL;
    // Substitution runs on each DoModal call, so widgets added after construction are covered too.
    SubstituteProductName(*this);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDialogEx::RunHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        // catch (...) also takes exceptions other than CError.
        ReportCurrentException(ERR_HERE);
    }
}
