/*
 * Checks how dialogs and message boxes behave under a RecordingAppHost, which records every box it
 * is asked to show and answers with host.answer. An unattended run (automap) shows nothing and
 * returns a fixed answer for each kind of box. ReportErrorCode must always produce readable,
 * bounded text. A handler that throws CError is reported while its dialog stays open.
 */
#include "foundation/Error.h"
#include "shell/DialogEx.h"
#include "support/RecordingAppHost.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A dialog whose button handler fails, as a handler that cannot write.
class FailingDialog : public CDialogEx {
public:
    // The marker goes in the title and the label but not the button, so a test can tell that only
    // marked texts change.
    FailingDialog() {
        setWindowTitle("About _PRODUCT_");
        label = new QLabel("Thank you for using _PRODUCT_.", this);
        button = new QPushButton("Save", this);
        connect(button, &QPushButton::clicked, this,
                [this] { RunHandler([] { throw CError(ERR_NO_WRITE_ACCESS, ERR_HERE); }); });
        // The count lets a test prove that RunDialog never built a dialog at all.
        ++constructed;
    }
    QLabel* label;
    QPushButton* button;
    static inline int constructed = 0;
};

TEST(DialogExTest, UnattendedRunsShowNothingAndAnswerForNobody) {
    RecordingAppHost host;
    host.automap = true;
    host.answer = IDYES;
    // With automap the recorded IDYES is ignored: a box with Cancel gives IDCANCEL, Yes/No gives
    // IDNO and OK alone gives IDOK.
    EXPECT_EQ(ShowMessageBox(MB_YESNOCANCEL, "Save?"), IDCANCEL);
    EXPECT_EQ(ShowMessageBox(MB_YESNO, "Save?"), IDNO);
    EXPECT_EQ(ShowMessageBox(MB_OK, "Done"), IDOK);
    EXPECT_EQ(ReportErrorCode(MB_OKCANCEL | MB_ICONWARNING, ERR_REBUILD_TO_EDIT), IDCANCEL);
    // CError::Report with MB_OKCANCEL is expected to give IDOK, unlike ReportErrorCode with the
    // same buttons just above.
    EXPECT_EQ(CError(ERR_EXIT_WHILE_CRAWLING, ERR_HERE).Report(MB_OKCANCEL), IDOK);
    FailingDialog::constructed = 0;
    // When unattended, RunDialog returns IDCANCEL without constructing the dialog, so the counter
    // stays at zero.
    EXPECT_EQ(RunDialog<FailingDialog>(), IDCANCEL);
    EXPECT_EQ(FailingDialog::constructed, 0);
    FailingDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(dialog.isVisible());
    // None of the calls above may have reached the host as a shown box.
    EXPECT_TRUE(host.Boxes().empty());
}

TEST(DialogExTest, ReportErrorCodeFormatsItsMessage) {
    RecordingAppHost host;
    host.answer = IDOK;
    ReportErrorCode(MB_ICONERROR, ERR_FILE_MISSING, {std::string("/x/Logo.bmp")});
    ReportErrorCode(MB_ICONERROR, 2);                // a system code
    ReportErrorCode(MB_ICONERROR, ERR_FILE_MISSING); // "%1" without its insert
    // A 2000-character insert must still yield a message of at most 511 characters.
    ReportErrorCode(MB_ICONERROR, ERR_FILE_MISSING, {std::string(2000, 'p')});
    const auto boxes = host.Boxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_NE(boxes[0].text.find("/x/Logo.bmp"), std::string::npos) << boxes[0].text;
    // The flags reach the box unchanged.
    EXPECT_EQ(boxes[0].flags, unsigned{MB_ICONERROR});
    EXPECT_FALSE(boxes[1].text.empty());
    EXPECT_FALSE(boxes[2].text.empty());
    EXPECT_LE(boxes[3].text.size(), 511u);
}

TEST(DialogExTest, TheProductNameReplacesItsMarker) {
    RecordingAppHost host;
    FailingDialog dialog;
    SubstituteProductName(dialog);
    EXPECT_EQ(dialog.windowTitle(), "About Zelvaro");
    EXPECT_EQ(dialog.label->text(), "Thank you for using Zelvaro.");
    EXPECT_EQ(dialog.button->text(), "Save");
}

TEST(DialogExTest, AFailingHandlerIsReportedAndTheDialogStays) {
    RecordingAppHost host;
    host.answer = IDOK;
    FailingDialog dialog;
    bool stillOpen = false;
    QTimer::singleShot(0, &dialog, [&] {
        dialog.button->click();
        stillOpen = dialog.isVisible();
        dialog.accept();
    });
    // The title was never substituted by hand here, so DoModal itself replaces the product marker.
    // The timer fires only once DoModal's loop runs; the click happens inside it, and the
    // handler's failure gives exactly one box.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(dialog.windowTitle(), "About Zelvaro");
}

} // namespace
