// The dialogs' tests run under a Qt widget application on the offscreen
// platform, with the browser engine ready for the maps it renders.
#include "shell/OffscreenWebView.h"

#include <QApplication>
#include <gtest/gtest.h>

// The browser engine's own code frees some objects with a sized delete of
// another size, which AddressSanitizer reports; the check stays on for
// every other test program.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareOffscreenEngine();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
