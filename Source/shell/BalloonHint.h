#pragma once
// A titled hint that points at a place in the main window for about ten
// seconds without taking the focus; it goes at once when the user clicks
// it, closes it, or does anything in the window it was shown over.
#include <QPoint>
#include <QWidget>

#include <optional>

class QTimer;

class CBalloonHint final : public QWidget {
public:
    static constexpr int kTickMs = 30;
    static constexpr int kLifeMs = 9999;
    static constexpr int kMaxWidth = 250;

    // Near the mouse, or at a given point (global coordinates), over owner.
    CBalloonHint(const QString& title, const QString& text, std::optional<QPoint> at,
                 QWidget* owner);
    ~CBalloonHint() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Tick();

    QWidget* m_owner;
    QTimer* m_ticks;
    int m_count = 0;
};

// Shows a hint over owner (the active window when null) and returns at
// once; the hint deletes itself when it goes.
CBalloonHint* ShowBalloonMsg(const QString& title, const QString& text,
                             std::optional<QPoint> at = std::nullopt, QWidget* owner = nullptr);
CBalloonHint* ShowBalloonMsgRes(unsigned titleId, unsigned textId,
                                std::optional<QPoint> at = std::nullopt, QWidget* owner = nullptr);
