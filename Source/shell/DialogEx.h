#pragma once
// The base of the program's dialogs, and its message boxes. Every box the
// program shows goes through ShowMessageBox and so through the host's
// MessageBox, which tests replace. In an unattended run no dialog is built
// and no box is shown: nothing may wait for a user who is not there.
#include "foundation/MessageTable.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

// Whether the run is unattended (the host's automap run mode).
bool IsUnattendedRun();

// Shows text with the Windows flag numbers and returns the answer (IDOK,
// IDCANCEL, IDYES, IDNO). Unattended: the text is logged and the negative
// answer of the buttons returned (OK for a box with only OK).
int ShowMessageBox(unsigned flags, const std::string& text);

// The program's message for id (else the system's text) with the inserts,
// cut to 511 bytes, through ShowMessageBox. Not logged when shown.
int ReportErrorCode(unsigned flags, uint32_t id, const MessageInserts& inserts = {});

// Replaces "_PRODUCT_" by the application's name in the widget's caption
// and in the text of every child that has one.
void SubstituteProductName(QWidget& widget);

class CDialogEx : public QDialog {
public:
    explicit CDialogEx(QWidget* parent = nullptr);

    // Puts the product name into the texts and runs the dialog modally:
    // IDOK when accepted, else IDCANCEL; IDCANCEL at once when unattended.
    int DoModal();

    // Runs a command handler: an error it throws is reported and the
    // dialog stays open.
    static void RunHandler(const std::function<void()>& handler);
};

// Builds and runs a dialog only when the run is attended, so an unattended
// run never constructs a window it will not show.
template <class Dialog, class... Args>
int RunDialog(Args&&... args) {
    if (IsUnattendedRun())
        return 2; // IDCANCEL
    Dialog dialog(std::forward<Args>(args)...);
    return dialog.DoModal();
}
