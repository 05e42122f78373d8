/*
 * Builds the net map's style pane with two picture rows, a column-width slider and a colour combo
 * for each of the three button rows. Controls start from Shown<CNetMapStyle>(), and each edit
 * writes through Edit<CNetMapStyle>() and then calls Changed(). m_items remembers each combo's
 * last accepted index, so a cancelled custom colour can put the combo back. RowSetting maps a row
 * to its member pointer, so the constructor and ChooseRowColor read and write the same setting.
 */
#include "dialogs/NetSheet.h"

#include "dialogs/StyleSheetModels.h"
#include "foundation/Prefs.h"
#include "foundation/StringTable.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr unsigned kIdsPictureFilter = 40013;

// Order matters: for every entry except the custom one, the index is the value ChooseRowColor
// stores as the row's setting.
const char* const kColorNames[] = {"Red",    "Yellow", "Green", "Blue",
                                   "Purple", "Orange", "Gray",  "Custom..."};

// The path shows in a framed, mouse-selectable label at least 200 pixels wide, so long paths can
// be read and copied.
QLabel* PathLabel(QWidget* parent, const std::string& path) {
    auto* label = new QLabel(QString::fromStdString(path), parent);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(200);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

CNetSheet::CNetSheet(CStyleDialogModel& model, Redraw redraw, QWidget* parent)
    : CStyleSheet(model, std::move(redraw), parent) {
    auto* form = new QFormLayout(this);
    const auto& style = Shown<CNetMapStyle>();
    // Each picture row is a button and a stretching path label; the label is returned so
    // ChoosePicture can show a newly chosen path.
    const auto addPicture = [&](const char* text, const std::string& path, bool logo) {
        auto* row = new QHBoxLayout;
        auto* button = new QPushButton(text, this);
        QLabel* label = PathLabel(this, path);
        row->addWidget(button);
        row->addWidget(label, 1);
        form->addRow(row);
        connect(button, &QPushButton::clicked, this, [this, logo] { ChoosePicture(logo); });
        return label;
    };
    m_logo = addPicture("&Logo...", style.logoPath, true);
    m_icon = addPicture("&Big Buttons...", style.iconPath, false);
    AddSlider(*form, "Column &Width:", CNetMapStyle::kMinColWidth, CNetMapStyle::kMaxColWidth,
              style.colWidth, [this](int v) { Edit<CNetMapStyle>().colWidth = v; });
    const char* const labels[kRows] = {"Bi&g Buttons:", "&Medium Buttons:", "&Flat Buttons:"};
    for (int i = 0; i < kRows; ++i) {
        const Row row = static_cast<Row>(i);
        auto* combo = new QComboBox(this);
        for (const char* name : kColorNames)
            combo->addItem(name);
        // The index NetColorItem gives for the stored setting is both shown and remembered, so it
        // can be restored later.
        m_items[std::size_t(i)] = NetColorItem(style.*RowSetting(row));
        combo->setCurrentIndex(m_items[std::size_t(i)]);
        form->addRow(labels[i], combo);
        m_colors[std::size_t(i)] = combo;
        // activated fires only on the user's choice and not on setCurrentIndex, so restoring an
        // index in ChooseRowColor never re-enters it.
        connect(combo, &QComboBox::activated, this,
                [this, row](int item) { ChooseRowColor(row, item); });
    }
}

// kSmallRow, and any value past it, maps to colorRowN.
CPrefsLong CNetMapStyle::*CNetSheet::RowSetting(Row row) {
    switch (row) {
    case kLargeRow: return &CNetMapStyle::colorRow1;
    case kColumnRow: return &CNetMapStyle::colorRow2;
    default: return &CNetMapStyle::colorRowN;
    }
}

void CNetSheet::ChooseRowColor(Row row, int item) {
    QComboBox* combo = m_colors[std::size_t(row)];
    int& shown = m_items[std::size_t(row)];
    // The custom choice opens a colour picker starting from the row's custom scheme face; a cancel
    // restores the previous index and leaves the style untouched.
    if (item == kNetCustomItem) {
        const int scheme = NetCustomScheme(row);
        const std::optional<gfx::Rgb> face =
            ChooseColor(this, CNetMapStyle::GetColorScheme(scheme).face);
        if (!face) {
            combo->setCurrentIndex(shown);
            return;
        }
        // The picked face becomes a whole button scheme stored in the preferences, and the row
        // then refers to that scheme's number.
        StoreUserScheme(*g_thePrefs, scheme, MakeButtonScheme(*face));
        Edit<CNetMapStyle>().*RowSetting(row) = scheme;
    } else {
        Edit<CNetMapStyle>().*RowSetting(row) = item;
    }
    // Records the accepted index, which is the custom entry itself after a custom choice.
    shown = item;
    Changed();
}

void CNetSheet::ChoosePicture(bool logo) {
    const auto& shown = Shown<CNetMapStyle>();
    // The picker starts from the current path of the chosen picture; a cancel changes nothing.
    const std::optional<std::string> path = ChooseFile(this, logo ? shown.logoPath : shown.iconPath,
                                                       LoadStringResource(kIdsPictureFilter));
    if (!path)
        return;
    auto& style = Edit<CNetMapStyle>();
    (logo ? style.logoPath : style.iconPath) = *path;
    (logo ? m_logo : m_icon)->setText(QString::fromStdString(*path));
    Changed();
}
