#pragma once
// Acting on a modal dialog from a test that opens it.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

// Acts on the modal dialog once it is up; gives up after a few seconds so a
// dialog that never shows fails the test instead of hanging it.
inline void WhenModal(std::function<void(QDialog&)> act) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog && ++*tries < 500)
            return;
        timer->stop();
        timer->deleteLater();
        if (dialog)
            act(*dialog);
    });
    timer->start(10);
}
