#pragma once
// The Qt application of the program: no exception may cross Qt's event
// loop, so one that escapes an event handler is reported here.
#include <QApplication>

class CQtApplication : public QApplication {
public:
    CQtApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
