/*
 * Provides the Page Setup dialog and the functions that gate and run it. The dialog edits copies
 * of the page setup (m_setup) and the printer settings (m_printer). Each printer, paper or
 * orientation change is pushed into the probe QPrinter m_probe, which answers the paper size,
 * margins and supported papers, and the sample widget is repainted. Controls get their values
 * before their handlers are connected. accept validates the scale and writes back into m_setup,
 * and DoPageSetupDialog copies the chosen fields into the caller's setup and reselects the shared
 * printer. CheckPrintable gates both the dialog and printing on the setup's printArea.
 */
#include "dialogs/PageSetupDlg.h"

#include "dialogs/AppPrinter.h"
#include "dialogs/PageSetupModel.h"
#include "dialogs/PageSetupSample.h"
#include "dialogs/PosGrid.h"
#include "foundation/AppHost.h"
#include "foundation/StringTable.h"
#include "maps/SiteMap.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kInvalidScaleText =
    "Invalid scale value, please enter a number greater than zero.";
constexpr const char* kPdfPrinterText = "PDF file";
// Shown in the scale box when the stored scale means fit, and used by StepScale when the text does
// not parse.
constexpr int kDefaultScale = 100;

QString PrinterLabel(const PrinterSettings& settings) {
    // The PDF label is shown when the PDF driver is chosen or when the system has no printers; an
    // empty printer name shows the system default.
    if (settings.driver == kPdfPrinterDriver || !HasSystemPrinters())
        return kPdfPrinterText;
    return settings.printerName.empty() ? QPrinterInfo::defaultPrinterName()
                                        : QString::fromStdString(settings.printerName);
}

} // namespace

CPageSetupDlg::CPageSetupDlg(const CPageSetup& setup, CSiteMap& root, PrinterSettings printer,
                             QWidget* parent)
    : CDialogEx(parent), m_setup(setup), m_root(root), m_printer(std::move(printer)) {
    setWindowTitle("Page Setup");
    // The probe has to match m_printer before BuildControls, because FillPapers and FillSources
    // read it.
    ApplyPrinterSettings(m_printer, m_probe);
    BuildControls();
}

CPageSetupDlg::~CPageSetupDlg() = default;

void CPageSetupDlg::BuildControls() {
    auto* layout = new QGridLayout(this);

    auto* paperBox = new QGroupBox("Paper", this);
    auto* paperLayout = new QGridLayout(paperBox);
    m_paper = new QComboBox(paperBox);
    m_source = new QComboBox(paperBox);
    auto* sizeLabel = new QLabel("Si&ze:", paperBox);
    sizeLabel->setBuddy(m_paper);
    auto* sourceLabel = new QLabel("&Source:", paperBox);
    sourceLabel->setBuddy(m_source);
    paperLayout->addWidget(sizeLabel, 0, 0);
    paperLayout->addWidget(m_paper, 0, 1);
    paperLayout->addWidget(sourceLabel, 1, 0);
    paperLayout->addWidget(m_source, 1, 1);
    layout->addWidget(paperBox, 0, 0, 1, 2);

    auto* orientationBox = new QGroupBox("Orientation", this);
    auto* orientationLayout = new QVBoxLayout(orientationBox);
    m_portrait = new QRadioButton("P&ortrait", orientationBox);
    m_landscape = new QRadioButton("L&andscape", orientationBox);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);
    layout->addWidget(orientationBox, 1, 0);

    auto* scaleBox = new QGroupBox(this);
    auto* scaleLayout = new QGridLayout(scaleBox);
    m_fit = new QRadioButton("&Fit to Page", scaleBox);
    m_scaled = new QRadioButton("&Scale and position:", scaleBox);
    m_scale = new QLineEdit(scaleBox);
    // Allows digits only; empty text is still possible, so accept checks the scale again.
    m_scale->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_scale));
    m_scale->setMaximumWidth(60);
    auto* steps = new QVBoxLayout;
    steps->setSpacing(0);
    // Button 0 steps the scale up by 1 and button 1 steps it down by 1; auto-repeat keeps stepping
    // while a button is held.
    for (int i = 0; i < 2; ++i) {
        m_scaleSteps[std::size_t(i)] = new QToolButton(scaleBox);
        m_scaleSteps[std::size_t(i)]->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
        m_scaleSteps[std::size_t(i)]->setAutoRepeat(true);
        connect(m_scaleSteps[std::size_t(i)], &QToolButton::clicked, this,
                [this, i] { StepScale(i == 0 ? 1 : -1); });
        steps->addWidget(m_scaleSteps[std::size_t(i)]);
    }
    m_grid = new CPosGrid(scaleBox);
    m_grid->setFixedSize(m_grid->sizeHint());
    scaleLayout->addWidget(m_fit, 0, 0, 1, 4);
    scaleLayout->addWidget(m_scaled, 1, 0, 1, 4);
    scaleLayout->addWidget(m_scale, 2, 0);
    scaleLayout->addLayout(steps, 2, 1);
    scaleLayout->addWidget(new QLabel("%", scaleBox), 2, 2);
    scaleLayout->addWidget(m_grid, 2, 3);
    layout->addWidget(scaleBox, 1, 1);

    auto* fieldsBox = new QGroupBox("&Headers and Footers", this);
    auto* fieldsLayout = new QGridLayout(fieldsBox);
    fieldsLayout->addWidget(new QLabel("Header:", fieldsBox), 0, 0);
    fieldsLayout->addWidget(new QLabel("Footer:", fieldsBox), 1, 0);
    // Index i goes to row i/3 (0 is header, 1 is footer) and column 1+i%3; for example, i=4 is
    // footer column 2. A stored code that no choice has selects the first item.
    for (int i = 0; i < 6; ++i) {
        auto* combo = new QComboBox(fieldsBox);
        for (const HeaderFooterChoice& choice : HeaderFooterChoices())
            combo->addItem(LoadStringResource(choice.textId), choice.code);
        const int at = combo->findData(m_setup.fields[std::size_t(i)]);
        combo->setCurrentIndex(std::max(at, 0));
        // RepaintSample checks for null, because the sample does not exist yet while these combos
        // are built.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { RepaintSample(); });
        fieldsLayout->addWidget(combo, i / 3, 1 + i % 3);
        m_fields[std::size_t(i)] = combo;
    }
    layout->addWidget(fieldsBox, 2, 0, 1, 2);

    m_sample = new CPageSetupSample(*this, this);
    layout->addWidget(m_sample, 0, 2, 3, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* printerButton = buttons->addButton("&Printer...", QDialogButtonBox::ActionRole);
    connect(printerButton, &QPushButton::clicked, this, [this] { ChoosePrinter(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, 3, 0, 1, 3);

    // Values before the handlers, so that filling reports nothing.
    FillPapers();
    FillSources();
    (m_printer.landscape ? m_landscape : m_portrait)->setChecked(true);
    m_grid->SetPosition(m_setup.hAlign, m_setup.vAlign);
    // A negative stored scale is shown as fit; the text still shows 100 so that switching to
    // scaled starts at 100%.
    if (m_setup.scale < 0) {
        m_scale->setText(QString::number(kDefaultScale));
        m_fit->setChecked(true);
    } else {
        m_scale->setText(QString::number(m_setup.scale));
        m_scaled->setChecked(true);
    }
    OnLayoutRadio();
    // For a map that cannot scale, even the two radios are disabled, and ScaleOrFit then keeps the
    // stored scale.
    if (!m_root.CanScalePrint()) {
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 m_scale, m_scaleSteps[0], m_scaleSteps[1], m_grid, m_fit, m_scaled})
            widget->setEnabled(false);
    }

    connect(m_fit, &QRadioButton::toggled, this, [this] { OnLayoutRadio(); });
    connect(m_scale, &QLineEdit::textChanged, this, [this] { RepaintSample(); });
    m_grid->SetOnChanged([this] { RepaintSample(); });
    // The two radios share a parent and are auto-exclusive, so either click toggles portrait, and
    // this one handler reads the landscape state.
    connect(m_portrait, &QRadioButton::toggled, this, [this] {
        m_printer.landscape = m_landscape->isChecked();
        PrinterChanged();
    });
    connect(m_paper, &QComboBox::currentIndexChanged, this, [this] {
        const QPageSize size(QPageSize::PageSizeId(m_paper->currentData().toInt()));
        // Sizes are kept in tenths of a millimetre; A4, 210 by 297 mm, is stored as 2100 by 2970.
        m_printer.paperSize = size.windowsId();
        const QSizeF millimetres = size.size(QPageSize::Millimeter);
        m_printer.paperWidth = qRound(millimetres.width() * 10);
        m_printer.paperLength = qRound(millimetres.height() * 10);
        m_printer.formName = size.name().toStdString();
        PrinterChanged();
    });
    // The source only needs storing, because the sample does not depend on it.
    connect(m_source, &QComboBox::currentIndexChanged, this,
            [this] { m_printer.paperSource = m_source->currentData().toInt(); });
}

void CPageSetupDlg::FillPapers() {
    // Blocked so that clearing and refilling do not run the paper handler and overwrite m_printer
    // with an interim size.
    const QSignalBlocker block(m_paper);
    m_paper->clear();
    QList<QPageSize> sizes;
    if (m_probe.outputFormat() == QPrinter::NativeFormat)
        sizes = QPrinterInfo(m_probe).supportedPageSizes();
    // The PDF printer, or a native printer that lists no sizes, gets every standard size except
    // Custom.
    if (sizes.isEmpty())
        for (int id = 0; id < int(QPageSize::LastPageSize); ++id)
            if (id != QPageSize::Custom)
                sizes.append(QPageSize(QPageSize::PageSizeId(id)));
    for (const QPageSize& size : sizes)
        m_paper->addItem(size.name(), int(size.id()));
    const int at = m_paper->findData(int(m_probe.pageLayout().pageSize().id()));
    // Selects the probe's current size, or the first entry when that size is not listed.
    m_paper->setCurrentIndex(std::max(at, 0));
}

void CPageSetupDlg::FillSources() {
    const QSignalBlocker block(m_source);
    m_source->clear();
    // By their Windows numbers, as the page setup stores them.
    static constexpr std::pair<int, const char*> kNames[] = {
        {7, "Automatically Select"},
        {1, "Upper Tray"},
        {2, "Lower Tray"},
        {3, "Middle Tray"},
        {4, "Manual Feed"},
        {5, "Envelope"},
        {8, "Tractor"},
        {11, "Large Capacity"},
        {14, "Cassette"},
    };
    // The system does not tell a printer's trays here; the PDF printer has none.
    if (m_probe.outputFormat() == QPrinter::PdfFormat)
        m_source->addItem(kNames[0].second, kNames[0].first);
    else
        for (const auto& [source, name] : kNames)
            m_source->addItem(name, source);
    // A stored source that is not listed falls back to the first entry, "Automatically Select".
    m_source->setCurrentIndex(std::max(m_source->findData(m_printer.paperSource), 0));
}

void CPageSetupDlg::ChoosePrinter() {
    QStringList names = QPrinterInfo::availablePrinterNames();
    names.append(kPdfPrinterText);
    bool chosen = false;
    // The list holds the system printers plus the PDF entry; the current printer is preselected,
    // or the first one when it is not found.
    const QString name = QInputDialog::getItem(
        this, "Printer", "&Name:", names, std::max(int(names.indexOf(PrinterLabel(m_printer))), 0),
        false, &chosen);
    if (!chosen)
        return;
    const bool pdf = name == kPdfPrinterText;
    m_printer.driver = pdf ? kPdfPrinterDriver : kSystemPrinterDriver;
    m_printer.printerName = pdf ? std::string() : name.toStdString();
    // Applied to the probe before refilling, because both lists are built from the probe's new
    // printer.
    PrinterChanged();
    FillPapers();
    FillSources();
}

void CPageSetupDlg::PrinterChanged() {
    ApplyPrinterSettings(m_printer, m_probe);
    RepaintSample();
}

void CPageSetupDlg::OnLayoutRadio() {
    const bool fit = m_fit->isChecked();
    // Fit centres the position grid, so the stored alignment is column 1 and row 1.
    if (fit)
        m_grid->SetPosition(1, 1);
    const bool scalable = m_root.CanScalePrint() != 0;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_scale, m_scaleSteps[0], m_scaleSteps[1], m_grid})
        widget->setEnabled(scalable && !fit);
    RepaintSample();
}

void CPageSetupDlg::StepScale(int delta) {
    // Text that does not parse counts as 100, so an empty box steps to 101 or 99; the result stays
    // within kMinScale to kMaxScale.
    const int scale = ParsePrintScale(m_scale->text().toStdString()).value_or(kDefaultScale);
    m_scale->setText(
        QString::number(std::clamp(scale + delta, CPageSetup::kMinScale, CPageSetup::kMaxScale)));
}

void CPageSetupDlg::RepaintSample() {
    if (m_sample)
        m_sample->update();
}

QRectF CPageSetupDlg::PaperRect() const {
    const QSizeF paper = m_probe.pageLayout().pageSize().size(QPageSize::Point);
    // The probe's page size in points, oriented by m_printer.landscape.
    return QRectF(QPointF(0, 0), OrientedPaper(paper, m_printer.landscape));
}

QRectF CPageSetupDlg::PrintableRect() const {
    QPageLayout layout = m_probe.pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QMarginsF margins = layout.minimumMargins();
    const QRectF paper = PaperRect();
    // The margins are given for the portrait sheet; landscape turns them.
    const QMarginsF turned = m_printer.landscape ? QMarginsF(margins.top(), margins.right(),
                                                             margins.bottom(), margins.left())
                                                 : margins;
    return paper.marginsRemoved(turned);
}

bool CPageSetupDlg::IsFitToPage() const { return m_fit->isChecked(); }

int CPageSetupDlg::ScaleOrFit() const {
    // Fit gives kFitToPage, and a map that cannot scale keeps the stored scale; otherwise
    // unparsable text gives 0, which accept rejects.
    if (m_fit->isChecked() || !m_root.CanScalePrint())
        return m_fit->isChecked() ? CPageSetup::kFitToPage : m_setup.scale;
    return ParsePrintScale(m_scale->text().toStdString()).value_or(0);
}

int CPageSetupDlg::FieldCode(int index) const {
    return m_fields[std::size_t(index)]->currentData().toInt();
}

void CPageSetupDlg::accept() {
    const int scale = ScaleOrFit();
    // The warning leaves the dialog open with focus on the scale box.
    if (scale == 0) {
        ShowMessageBox(MB_OK | MB_ICONWARNING, kInvalidScaleText);
        m_scale->setFocus();
        return;
    }
    m_setup.scale = scale;
    m_setup.hAlign = m_grid->Column();
    m_setup.vAlign = m_grid->Row();
    for (int i = 0; i < 6; ++i)
        m_setup.fields[std::size_t(i)] = FieldCode(i);
    // The printer choice is stored in the setup as encoded devMode and devNames blocks.
    EncodePrinterBlocks(m_printer, m_setup.devMode, m_setup.devNames);
    CDialogEx::accept();
}

bool CheckPrintable(const CPageSetup& setup, const std::function<bool()>& saveAs) {
    // A setup with a print area passes at once. Otherwise the user is asked, and a Yes passes only
    // if saveAs exists and succeeds.
    if (setup.printArea)
        return true;
    if (ReportErrorCode(MB_YESNO | MB_ICONWARNING, ERR_SAVE_BEFORE_PRINT) != IDYES)
        return false;
    return saveAs && saveAs();
}

int DoPageSetupDialog(CPageSetup& setup, CSiteMap& root, QPrinter& printer,
                      const std::function<bool()>& saveAs, QWidget* parent) {
    // Returns 0 when the map cannot be printed, IDCANCEL when the dialog is cancelled, and IDOK
    // otherwise.
    if (!CheckPrintable(setup, saveAs))
        return 0;
    // Selected first, so the dialog reads its starting printer settings from the setup's printer.
    SelectPrinter(setup, printer);
    CPageSetupDlg dialog(setup, root, ReadPrinterSettings(printer), parent);
    if (dialog.DoModal() != IDOK)
        return IDCANCEL;
    const CPageSetup& chosen = dialog.GetPageSetup();
    // Only the fields the dialog edits are copied; the rest of the setup, printArea among them,
    // stays as it was.
    setup.scale = chosen.scale;
    setup.hAlign = chosen.hAlign;
    setup.vAlign = chosen.vAlign;
    setup.fields = chosen.fields;
    setup.devMode = chosen.devMode;
    setup.devNames = chosen.devNames;
    // Selected again so the shared printer follows the new choice for the jobs that come after.
    SelectPrinter(setup, printer);
    return IDOK;
}
