// The shell's tests run under a Qt widget application on the offscreen
// platform, so that posted events, event loops, timers, widgets and the
// browser engine work as in the program without a display.
#include "shell/OffscreenWebView.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareOffscreenEngine();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
