/*
 * Builds the Map Style dialog's widgets and ties them to a CStyleDialogModel, which owns the
 * preview map and its style. Each combo or button handler writes into the model's editable style
 * and then redraws the preview with a relayout. Choosing another style makes the model build a new
 * preview, after which ShowStyle rebuilds the controls and the pane for that style. Model calls go
 * through RunHandler. OK parses the days field before the model applies the preview, and Cancel
 * hands over to the model's Cancel.
 */
#include "dialogs/StyleDialog.h"

#include "dialogs/StyleSheet.h"
#include "dialogs/WhatsNewCombo.h"
#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Prefs.h"
#include "foundation/Progress.h"
#include "foundation/ReportCurrentException.h"
#include "foundation/StringTable.h"
#include "maps/MapStyle.h"
#include "maps/MapStyleId.h"
#include "maps/TemplateFile.h"
#include "shell/AppStateFunctions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Resource ids passed to SetStatusTextRes and LoadStringResource.
constexpr unsigned kIdsDone = 40001;
constexpr unsigned kIdsTemplateFilter = 40192;
constexpr unsigned kIdsDrawing = 50013;
constexpr int kPreviewSize = 300;
constexpr int kPointsPerInch = 72;
constexpr int kBold = 700;
constexpr int kNormal = 400;

// Item order matters: the titles combo's index is stored as titleStyle unchanged, and ShowStyle
// sets the index back from it.
const char* const kTitleItems[] = {"Short Title", "Full Title", "Short URL", "Title and URL",
                                   "Full URL"};
const char* const kErrorItems[] = {"Missing Pages", "All Errors"};
// The what's-new combo's index is likewise stored directly as showWhatsNew, and read back by
// ShowStyle.
const char* const kWhatsNewItems[] = {"Unmarked", "Mark by ", "Mark by ", "Mark by ", "Mark by "};

// The styles this dialog offers all options for: the built-in ones.
bool IsBuiltInStyle(int styleId) { return styleId >= kStyleNetMap && styleId <= kStyleSimMap; }

// The name the style list shows: an XSL template by its file's base name.
QString StyleListName(const MapStyleEntry& entry) {
    const QString name = QString::fromStdString(entry.name);
    return IsBuiltInStyle(entry.styleId) ? name : QFileInfo(name).completeBaseName();
}

// Items are added in the order given, so each item's index is its position in the list.
QComboBox* NewCombo(QWidget* parent, std::initializer_list<const char*> items) {
    auto* combo = new QComboBox(parent);
    for (const char* item : items)
        combo->addItem(item);
    return combo;
}

} // namespace

// BuildControls must run before ShowStyle, which fills the controls in; the first draw asks for no
// relayout.
CStyleDialog::CStyleDialog(CSiteMap& current, QWidget* parent)
    : CDialogEx(parent), m_model(current) {
    setWindowTitle("Map Style");
    BuildControls();
    ShowStyle();
    DrawPreview(false);
}

CStyleDialog::~CStyleDialog() { ResetProgress(); }

void CStyleDialog::BuildControls() {
    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    columns->addLayout(left);
    auto* form = new QFormLayout;
    left->addLayout(form);

    m_style = new QComboBox(this);
    // Each style item carries its style id as data; ShowStyle finds the item by that id and
    // StyleChosen reads it back.
    for (const MapStyleEntry& entry : GetMapStyleList())
        m_style->addItem(StyleListName(entry), entry.styleId);
    form->addRow("&Style:", m_style);
    m_titles = NewCombo(
        this, {kTitleItems[0], kTitleItems[1], kTitleItems[2], kTitleItems[3], kTitleItems[4]});
    form->addRow("&Titles:", m_titles);
    m_errors = NewCombo(this, {kErrorItems[0], kErrorItems[1]});
    m_errorsLabel = new QLabel("&Error Icons:", this);
    m_errorsLabel->setBuddy(m_errors);
    form->addRow(m_errorsLabel, m_errors);
    m_whatsNew = new CWhatsNewCombo(this);
    for (const char* item : kWhatsNewItems)
        m_whatsNew->addItem(item);
    m_whatsNewLabel = new QLabel("&Whats New:", this);
    m_whatsNewLabel->setBuddy(m_whatsNew);
    form->addRow(m_whatsNewLabel, m_whatsNew);

    auto* buttons = new QHBoxLayout;
    m_font = new QPushButton("&Font...", this);
    m_template = new QPushButton("Te&mplate...", this);
    m_templateName = new QLabel(this);
    buttons->addWidget(m_font);
    buttons->addWidget(m_template);
    buttons->addWidget(m_templateName, 1);
    left->addLayout(buttons);

    // The days row is its own widget so that ShowStyle can hide the label and the field together
    // for styles outside the built-in range.
    m_daysRow = new QWidget(this);
    auto* days = new QHBoxLayout(m_daysRow);
    days->setContentsMargins(0, 0, 0, 0);
    m_days = new QLineEdit(QString::number(g_thePrefs->NewPageDays.Get()), m_daysRow);
    // The field is capped at the width of five zeros.
    m_days->setMaximumWidth(m_days->fontMetrics().horizontalAdvance("00000"));
    auto* daysLabel = new QLabel("Pages changed in the last", m_daysRow);
    daysLabel->setBuddy(m_days);
    days->addWidget(daysLabel);
    days->addWidget(m_days);
    days->addWidget(new QLabel("days are marked as \"New\".", m_daysRow));
    days->addStretch(1);
    left->addWidget(m_daysRow);

    // This widget is the parent of the style's sheet; ShowStyle reaches it through
    // m_paneFrame->parentWidget().
    auto* pane = new QWidget(this);
    m_paneFrame = new QVBoxLayout(pane);
    m_paneFrame->setContentsMargins(0, 0, 0, 0);
    left->addWidget(pane, 1);

    auto* right = new QVBoxLayout;
    columns->addLayout(right);
    m_preview = new QLabel(this);
    m_preview->setFrameShape(QFrame::Box);
    // The preview is a fixed square; DrawPreview asks for its contents rectangle, which the box
    // frame makes smaller than 300 pixels.
    m_preview->setFixedSize(kPreviewSize, kPreviewSize);
    m_preview->setAlignment(Qt::AlignCenter);
    right->addWidget(m_preview);
    right->addStretch(1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    right->addWidget(box);

    connect(box, &QDialogButtonBox::accepted, this, &CStyleDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CStyleDialog::reject);
    connect(m_style, &QComboBox::activated, this, [this](int item) { StyleChosen(item); });
    connect(m_titles, &QComboBox::activated, this, [this](int item) {
        m_model.EditStyle().titleStyle = item;
        DrawPreview(true);
    });
    connect(m_whatsNew, &QComboBox::activated, this, [this](int item) {
        m_model.EditStyle().showWhatsNew = item;
        DrawPreview(true);
    });
    connect(m_errors, &QComboBox::activated, this, [this](int item) {
        // Only the second item, All Errors, sets showErrors; any other index stores 0.
        m_model.EditStyle().showErrors = item == 1 ? 1 : 0;
        DrawPreview(true);
    });
    connect(m_font, &QPushButton::clicked, this, [this] { RunHandler([this] { ChooseFont(); }); });
    connect(m_template, &QPushButton::clicked, this,
            [this] { RunHandler([this] { ChooseTemplate(); }); });
}

void CStyleDialog::ShowStyle() {
    const CMapStyle& style = m_model.GetStyle();
    const int id = style.GetStyleId();
    // findData gives -1 when the id is not in the list, which leaves the combo with no current
    // item.
    m_style->setCurrentIndex(m_style->findData(id));
    m_titles->setCurrentIndex(style.titleStyle);
    m_whatsNew->setCurrentIndex(style.showWhatsNew);
    m_errors->setCurrentIndex(style.showErrors ? 1 : 0);
    m_templateName->setText(QFileInfo(QString::fromStdString(style.GetTemplatePath())).fileName());
    // The old sheet is deleted before its successor is made, so the pane holds at most one; on the
    // first call m_sheet is null and the delete does nothing.
    delete m_sheet;
    m_sheet = CreateStyleSheet(
        id, m_model, [this](bool relayout) { DrawPreview(relayout); }, m_paneFrame->parentWidget());
    // CreateStyleSheet returns null for styles without a pane, and the pane then stays empty.
    if (m_sheet)
        m_paneFrame->addWidget(m_sheet, 0, Qt::AlignLeft | Qt::AlignTop);
    // Styles outside the built-in range get the font, template and error controls disabled, and
    // the what's-new controls and days row hidden.
    const bool builtIn = IsBuiltInStyle(id);
    m_font->setEnabled(builtIn);
    m_template->setEnabled(builtIn);
    m_errors->setEnabled(builtIn);
    m_errorsLabel->setEnabled(builtIn);
    m_whatsNew->setVisible(builtIn);
    m_whatsNewLabel->setVisible(builtIn);
    m_daysRow->setVisible(builtIn);
}

void CStyleDialog::StyleChosen(int item) {
    // If ChooseStyle fails, ShowStyle still reads the model, whose preview is then the current map
    // again, so the controls match what is drawn.
    const int id = m_style->itemData(item).toInt();
    BeginWaitCursor();
    RunHandler([this, id] { m_model.ChooseStyle(id); });
    EndWaitCursor();
    ShowStyle();
    // The preview is drawn without Relayout because a successful ChooseStyle has just run Create
    // on the new map.
    DrawPreview(false);
}

void CStyleDialog::DrawPreview(bool relayout) {
    BeginWaitCursor();
    // m_image changes only when the model's DrawPreview returns; the label is then set from
    // whatever m_image holds.
    RunHandler([this, relayout] {
        if (relayout)
            m_model.Relayout();
        m_image = m_model.DrawPreview(m_preview->contentsRect().size());
    });
    m_preview->setPixmap(QPixmap::fromImage(m_image));
    EndWaitCursor();
}

void CStyleDialog::ChooseFont() {
    const CMapStyle& style = m_model.GetStyle();
    QFont initial(QString::fromStdString(style.mapFontName.Get()));
    initial.setPointSize(style.GetFontPointSize());
    // Bit 1 of mapFontStyle is bold and bit 2 is italic.
    initial.setBold(style.mapFontStyle & 1);
    initial.setItalic(style.mapFontStyle & 2);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, this);
    if (!ok)
        return;
    gfx::LogFont font;
    font.faceName = chosen.family().toStdString();
    // The point size becomes a negative height scaled from 72 to kMapFontDpi: were that 96, 12
    // points would give -MulDiv(12, 96, 72) = -16.
    font.height = -MulDiv(chosen.pointSize(), kMapFontDpi, kPointsPerInch);
    // Only two weights come back from the dialog: 700 for bold, 400 otherwise.
    font.weight = chosen.bold() ? kBold : kNormal;
    font.italic = chosen.italic();
    m_model.EditStyle().SetLogFont(font);
    DrawPreview(true);
}

void CStyleDialog::ChooseTemplate() {
    const std::optional<std::string> path = CStyleSheet::ChooseFile(
        this, m_model.GetStyle().GetTemplatePath(), LoadStringResource(kIdsTemplateFilter));
    if (!path)
        return;
    // An unreadable template and an invalid one are reported differently: a CTemplateError reports
    // ERR_TEMPLATE_OPEN, and a false CheckValid reports ERR_BAD_TEMPLATE. Either way the style's
    // template stays as it was.
    bool valid = false;
    try {
        valid = CTemplateFile(*path).CheckValid();
    } catch (const CTemplateError&) {
        ReportErrorCode(MB_ICONWARNING, ERR_TEMPLATE_OPEN, {*path});
        return;
    }
    if (!valid) {
        ReportErrorCode(MB_ICONWARNING, ERR_BAD_TEMPLATE, {*path});
        return;
    }
    // Only a template that passed CheckValid reaches the style and the name label.
    m_model.EditStyle().SetTemplatePath(*path);
    m_templateName->setText(QFileInfo(QString::fromStdString(*path)).fileName());
}

void CStyleDialog::accept() {
    // The status text is set before the days are parsed, and on every path out it is put back to
    // the done text.
    SetStatusTextRes(kIdsDrawing);
    // Days are checked before anything is applied: " 30 " gives 30, while "0", "400" or "30d" fail
    // and keep the dialog open, with the field selected for a new entry.
    const std::optional<int> days = CStyleDialogModel::ParseDays(m_days->text().toStdString());
    if (!days) {
        ShowMessageBox(MB_ICONWARNING, CStyleDialogModel::DaysRangeMessage());
        SetStatusTextRes(kIdsDone);
        m_days->setFocus();
        m_days->selectAll();
        return;
    }
    BeginWaitCursor();
    BeginBusyState(true);
    // applied is set only once Apply returns, so a throw from Apply leaves the dialog open.
    bool applied = false;
    RunHandler([&] {
        m_model.Apply(*days);
        applied = true;
    });
    EndBusyState();
    EndWaitCursor();
    SetStatusTextRes(kIdsDone);
    if (applied)
        CDialogEx::accept();
}

void CStyleDialog::reject() {
    // The dialog closes after Cancel whether or not the handler succeeded.
    RunHandler([this] { m_model.Cancel(); });
    CDialogEx::reject();
}
