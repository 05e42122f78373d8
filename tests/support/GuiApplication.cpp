#include "support/GuiApplication.h"

#include <QGuiApplication>

void EnsureGuiApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "zelvaro-test";
    static char* argv[] = {name, nullptr};
    // The browser engine, when a test uses it, shares the application's contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}
