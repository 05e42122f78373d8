/*
 * Shows a TaskTrigger as editable widgets and reads them back into one. The constructor fills the
 * widgets from the given trigger, then connects every control's change signal to Update. Update
 * shows only the groups the chosen kind uses and rewrites the summary from TriggerProblem,
 * TriggerText and NextRun. GetTrigger builds a fresh trigger from the widgets on each call, and
 * OnKillActive runs the same TriggerProblem check before the page may be left. The kind combo's
 * index is a TaskTrigger::Kind, and the week combo's index is weekOfMonth minus one.
 */
#include "dialogs/TaskSchedulePage.h"

#include "foundation/AppHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The order must follow TaskTrigger::Kind, since the combo's index is cast to and from Kind: index
// 0 is Once and index 4 is MonthlyDow.
constexpr const char* kKinds[] = {"Once", "Daily", "Weekly", "Monthly, on days",
                                  "Monthly, on a weekday"};
// Index i labels bit i of the weekday mask, so Monday is bit 0 and Sunday is bit 6, as TaskTrigger
// stores them.
constexpr const char* kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kWeeks[] = {"first", "second", "third", "fourth", "last"};

// Bit i is set when box i is checked, so boxes 0 and 2 checked give 0b101, which is 5. With at
// most 31 boxes the mask fits in 32 bits.
template <size_t N, class Box>
uint32_t MaskOf(const std::array<Box*, N>& boxes) {
    uint32_t mask = 0;
    for (size_t i = 0; i < N; ++i)
        if (boxes[i]->isChecked())
            mask |= 1u << i;
    return mask;
}

// The reverse of MaskOf: box i is checked exactly when bit i is set, and bits at N and above are
// ignored.
template <size_t N, class Box>
void SetMask(const std::array<Box*, N>& boxes, uint32_t mask) {
    for (size_t i = 0; i < N; ++i)
        boxes[i]->setChecked(mask >> i & 1);
}

} // namespace

CTaskSchedulePage::CTaskSchedulePage(const TaskTrigger& trigger) : CPropPage("Schedule") {
    setObjectName("SchedulePage");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_kind = new QComboBox(this);
    for (const char* kind : kKinds)
        m_kind->addItem(kind);
    m_time = new QTimeEdit(this);
    m_time->setDisplayFormat("HH:mm");
    m_startDate = new QDateEdit(this);
    m_startDate->setCalendarPopup(true);
    m_startDate->setDisplayFormat("yyyy-MM-dd");
    m_hasEnd = new QCheckBox("E&nd on", this);
    m_endDate = new QDateEdit(this);
    m_endDate->setCalendarPopup(true);
    m_endDate->setDisplayFormat("yyyy-MM-dd");
    auto* endRow = new QHBoxLayout;
    endRow->addWidget(m_hasEnd);
    endRow->addWidget(m_endDate, 1);
    form->addRow("&Schedule task:", m_kind);
    form->addRow("Start &time:", m_time);
    form->addRow("Start &date:", m_startDate);
    form->addRow("", endRow);
    layout->addLayout(form);

    auto* weekdayBox = new QGroupBox("On these days of the week", this);
    auto* weekdayRow = new QHBoxLayout(weekdayBox);
    for (size_t i = 0; i < m_weekdays.size(); ++i)
        weekdayRow->addWidget(m_weekdays[i] = new QCheckBox(kDays[i], weekdayBox));
    m_weekdayBox = weekdayBox;
    layout->addWidget(weekdayBox);

    auto* weekBox = new QWidget(this);
    auto* weekRow = new QHBoxLayout(weekBox);
    weekRow->setContentsMargins(0, 0, 0, 0);
    m_week = new QComboBox(weekBox);
    for (const char* week : kWeeks)
        m_week->addItem(week);
    auto* weekLabel = new QLabel("In the &week:", weekBox);
    weekLabel->setBuddy(m_week);
    weekRow->addWidget(weekLabel);
    weekRow->addWidget(m_week);
    weekRow->addStretch(1);
    m_weekBox = weekBox;
    layout->addWidget(weekBox);

    auto* dayBox = new QGroupBox("On these days of the month", this);
    auto* dayGrid = new QGridLayout(dayBox);
    dayGrid->setSpacing(2);
    for (size_t i = 0; i < m_days.size(); ++i) {
        auto* day = new QToolButton(dayBox);
        day->setText(QString::number(i + 1));
        day->setCheckable(true);
        day->setMinimumWidth(30);
        // Seven buttons to a row: the button for day i + 1 sits at row i / 7, column i % 7, so the
        // 31st lands at row 4, column 2.
        dayGrid->addWidget(day, static_cast<int>(i / 7), static_cast<int>(i % 7));
        m_days[i] = day;
    }
    m_dayBox = dayBox;
    layout->addWidget(dayBox);

    auto* monthBox = new QGroupBox("In these months", this);
    auto* monthGrid = new QGridLayout(monthBox);
    // Six months to a row, which gives two rows.
    for (size_t i = 0; i < m_months.size(); ++i)
        monthGrid->addWidget(m_months[i] = new QCheckBox(kMonths[i], monthBox),
                             static_cast<int>(i / 6), static_cast<int>(i % 6));
    m_monthBox = monthBox;
    layout->addWidget(monthBox);

    m_enabled = new QCheckBox("&Enabled (the task runs at the times above)", this);
    layout->addWidget(m_enabled);
    m_summary = new QLabel(this);
    m_summary->setObjectName("summary");
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
    auto* note = new QLabel("The task runs at every time this schedule names: a run every few "
                            "days or weeks cannot be set.",
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);

    // The enum value is used directly as a combo index, which relies on kKinds following the
    // enum's order.
    m_kind->setCurrentIndex(static_cast<int>(trigger.kind));
    m_time->setTime(trigger.start);
    m_startDate->setDate(trigger.startDate);
    m_hasEnd->setChecked(trigger.endDate.has_value());
    // With no end date, the end editor starts at the start date, so ticking the box gives an end
    // that does not lie before the start.
    m_endDate->setDate(trigger.endDate.value_or(trigger.startDate));
    SetMask(m_weekdays, trigger.weekdays);
    SetMask(m_days, trigger.monthDays);
    SetMask(m_months, trigger.months);
    // weekOfMonth 1..5 maps to indexes 0..4, with 5 meaning "last". Values outside that range are
    // clamped first, so 0 shows "first" and 9 shows "last".
    m_week->setCurrentIndex(std::clamp(trigger.weekOfMonth, 1, 5) - 1);
    m_enabled->setChecked(!trigger.disabled);

    // Signals are connected only after the initial values are set, so filling the widgets does not
    // run Update once for each setter; the single call at the end covers the start.
    const auto update = [this] { Update(); };
    connect(m_kind, &QComboBox::currentIndexChanged, this, update);
    connect(m_week, &QComboBox::currentIndexChanged, this, update);
    connect(m_time, &QTimeEdit::timeChanged, this, update);
    connect(m_startDate, &QDateEdit::dateChanged, this, update);
    connect(m_endDate, &QDateEdit::dateChanged, this, update);
    for (QCheckBox* box : {m_hasEnd, m_enabled})
        connect(box, &QCheckBox::toggled, this, update);
    for (QCheckBox* box : m_weekdays)
        connect(box, &QCheckBox::toggled, this, update);
    for (QCheckBox* box : m_months)
        connect(box, &QCheckBox::toggled, this, update);
    for (QToolButton* day : m_days)
        connect(day, &QToolButton::toggled, this, update);
    Update();
}

// Reads every widget whatever its visibility, so masks chosen in a hidden group are kept. For
// example, weekdays picked under Weekly survive a switch to Daily.
TaskTrigger CTaskSchedulePage::GetTrigger() const {
    TaskTrigger trigger;
    trigger.kind = static_cast<TaskTrigger::Kind>(m_kind->currentIndex());
    trigger.start = m_time->time();
    trigger.startDate = m_startDate->date();
    if (m_hasEnd->isChecked())
        trigger.endDate = m_endDate->date();
    trigger.weekdays = static_cast<uint8_t>(MaskOf(m_weekdays));
    trigger.monthDays = MaskOf(m_days);
    trigger.months = static_cast<uint16_t>(MaskOf(m_months));
    trigger.weekOfMonth = m_week->currentIndex() + 1;
    trigger.disabled = !m_enabled->isChecked();
    return trigger;
}

// Returning false keeps the page active after the warning; an empty problem text means the trigger
// can be kept.
bool CTaskSchedulePage::OnKillActive() {
    const std::string problem = TriggerProblem(GetTrigger());
    if (problem.empty())
        return true;
    ShowMessageBox(MB_OK | MB_ICONWARNING, problem);
    return false;
}

void CTaskSchedulePage::Update() {
    const auto kind = static_cast<TaskTrigger::Kind>(m_kind->currentIndex());
    const bool monthly =
        kind == TaskTrigger::Kind::MonthlyDate || kind == TaskTrigger::Kind::MonthlyDow;
    // Weekdays matter to Weekly and to MonthlyDow. The month grid matters to both monthly kinds,
    // the week choice only to MonthlyDow and the day grid only to MonthlyDate.
    m_weekdayBox->setVisible(kind == TaskTrigger::Kind::Weekly ||
                             kind == TaskTrigger::Kind::MonthlyDow);
    m_weekBox->setVisible(kind == TaskTrigger::Kind::MonthlyDow);
    m_dayBox->setVisible(kind == TaskTrigger::Kind::MonthlyDate);
    m_monthBox->setVisible(monthly);
    // A Once trigger has no end, so both end controls are disabled for it. The end date also stays
    // disabled while its box is unticked.
    m_hasEnd->setEnabled(kind != TaskTrigger::Kind::Once);
    m_endDate->setEnabled(kind != TaskTrigger::Kind::Once && m_hasEnd->isChecked());

    const TaskTrigger trigger = GetTrigger();
    const std::string problem = TriggerProblem(trigger);
    std::string text = problem.empty() ? TriggerText(trigger) : problem;
    if (problem.empty()) {
        // A disabled trigger shows "none" as its next run, even when NextRun would find one.
        const std::optional<QDateTime> next =
            trigger.disabled ? std::nullopt : NextRun(trigger, QDateTime::currentDateTime());
        text += "\nNext run: " +
                (next ? next->toString("yyyy-MM-dd HH:mm").toStdString() : std::string("none"));
    }
    m_summary->setText(QString::fromStdString(text));
}
