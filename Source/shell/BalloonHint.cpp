/*
 * Builds a frameless tool-tip window with an information icon, a bold title, a close button and a
 * wrapped plain-text body, places it, and shows it without activating it. A 30 ms timer counts the
 * ticks while it is visible to end it. An application-wide event filter closes it on activity in
 * the owner window, and a click on the hint or its button also closes it. Closing deletes it.
 */
#include "shell/BalloonHint.h"

#include "foundation/StringTable.h"

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int kMouseOffset = 10;
constexpr int kIconSize = 16;

} // namespace

CBalloonHint::CBalloonHint(const QString& title, const QString& text, std::optional<QPoint> at,
                           QWidget* owner)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), m_owner(owner),
      m_ticks(new QTimer(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMaximumWidth(kMaxWidth);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);

    auto* layout = new QGridLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(kIconSize));
    // The title is HTML-escaped inside the bold markup and the body is set as plain text, so
    // neither interprets markup passed in by the caller.
    auto* heading = new QLabel("<b>" + title.toHtmlEscaped() + "</b>", this);
    auto* close = new QToolButton(this);
    close->setText(QString::fromUtf8("\u00D7"));
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QToolButton::clicked, this, &QWidget::close);
    auto* body = new QLabel(text, this);
    body->setWordWrap(true);
    body->setTextFormat(Qt::PlainText);
    layout->addWidget(icon, 0, 0);
    layout->addWidget(heading, 0, 1);
    layout->addWidget(close, 0, 2);
    layout->addWidget(body, 1, 0, 1, 3);

    adjustSize();
    // Without a point, the hint's top-left sits 10 pixels up and to the left of the mouse.
    move(at ? *at : QCursor::pos() - QPoint(kMouseOffset, kMouseOffset));
    qApp->installEventFilter(this);
    connect(m_ticks, &QTimer::timeout, this, [this] { Tick(); });
    m_ticks->start(kTickMs);
}

CBalloonHint::~CBalloonHint() = default;

void CBalloonHint::Tick() {
    if (!isVisible())
        return;
    ++m_count;
    // Ticks count only while the hint is shown. At count 333, 30 + 30 × 333 = 10020 exceeds 9999,
    // so the hint closes after about ten seconds on screen.
    if (kTickMs + kTickMs * m_count > kLifeMs)
        close();
}

void CBalloonHint::mousePressEvent(QMouseEvent* event) {
    event->accept();
    close();
}

// What the user does in the window the hint was shown over ends it.
bool CBalloonHint::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress: {
        // Events still reach items being destroyed, whose type can no
        // longer be asked; the widget flag needs no virtual call.
        if (!watched->isWidgetType())
            break;
        auto* widget = static_cast<QWidget*>(watched);
        if (m_owner && widget->window() == m_owner)
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        break;
    }
    default: break;
    }
    // The event is never swallowed, so the user's action still reaches its target.
    return QWidget::eventFilter(watched, event);
}

CBalloonHint* ShowBalloonMsg(const QString& title, const QString& text, std::optional<QPoint> at,
                             QWidget* owner) {
    auto* hint = new CBalloonHint(title, text, at, owner ? owner : QApplication::activeWindow());
    hint->show();
    // The hint deletes itself when it closes, so the returned pointer is valid only until then.
    return hint;
}

CBalloonHint* ShowBalloonMsgRes(unsigned titleId, unsigned textId, std::optional<QPoint> at,
                                QWidget* owner) {
    return ShowBalloonMsg(LoadStringResource(titleId), LoadStringResource(textId), at, owner);
}
