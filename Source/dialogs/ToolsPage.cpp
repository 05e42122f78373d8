/*
 * Lists the tool programs in a two-column table of name and stored path, one row for each ToolRows
 * entry, in its order. Browse is reached from the button, a double-click or the context menu; it
 * asks for a program and writes it into the preferences and the row at once. Column widths are
 * worked out when the page is shown and again after each Browse. The selected row is kept across
 * openings in s_selectedTool, which only OnOK updates.
 */
#include "dialogs/ToolsPage.h"

#include "dialogs/OptionsModels.h"
#include "foundation/Prefs.h"
#include "foundation/StringTable.h"
#include "shell/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Resource ids passed to LoadStringResource for the file filter and the two column headers.
constexpr unsigned kIdsApplicationFilter = 40022;
constexpr unsigned kIdsToolColumn = 40023;
constexpr unsigned kIdsPathColumn = 40024;

// The row selected when the sheet last closed with OK, for the whole run.
int s_selectedTool = 0;

// Where a search for a program starts: the first folder of PATH there is.
QString ProgramsFolder() {
    // Empty PATH entries are skipped. For "/missing:/usr/bin" the result is "/usr/bin", and when
    // no listed folder exists the search starts at the file system root.
    for (const QString& folder : qEnvironmentVariable("PATH").split(':', Qt::SkipEmptyParts))
        if (QDir(folder).exists())
            return folder;
    return QDir::rootPath();
}

} // namespace

CToolsPage::CToolsPage(CPrefs& prefs)
    : CPropPage("Tools"), m_prefs(prefs), m_list(new QTableWidget(this)),
      m_browse(new QPushButton("&Browse...", this)) {
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(false);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    FillRows();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_browse, 0, Qt::AlignRight);
    connect(m_browse, &QPushButton::clicked, this, [this] { Browse(); });
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { Browse(); });
    connect(m_list, &QTableWidget::itemSelectionChanged, this,
            [this] { m_browse->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowMenu(m_list->viewport()->mapToGlobal(at)); });
    // Restores the remembered row. The next line sets the button state whether or not the
    // selection signal fired.
    m_list->selectRow(s_selectedTool);
    m_browse->setEnabled(!m_list->selectedItems().isEmpty());
}

void CToolsPage::FillRows() {
    const std::vector<ToolRow>& rows = ToolRows();
    // clear() drops the header labels along with the items, so they are set again afterwards. Row
    // i stands for ToolRows()[i], which Browse relies on.
    m_list->clear();
    m_list->setColumnCount(2);
    m_list->setRowCount(static_cast<int>(rows.size()));
    m_list->setHorizontalHeaderLabels(
        {LoadStringResource(kIdsToolColumn), LoadStringResource(kIdsPathColumn)});
    for (int row = 0; row < m_list->rowCount(); ++row) {
        const ToolRow& tool = rows[static_cast<std::size_t>(row)];
        m_list->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(ToolName(tool))));
        m_list->setItem(row, 1,
                        new QTableWidgetItem(QString::fromStdString(ToolPathText(m_prefs, tool))));
    }
}

void CToolsPage::SizeColumns() {
    // Relies on FillRows having set both items in every row. The widest texts and the viewport
    // width go to ToolColumnWidths, which decides the two widths.
    const QFontMetrics metrics(m_list->font());
    int widestName = 0;
    int widestPath = 0;
    for (int row = 0; row < m_list->rowCount(); ++row) {
        widestName = std::max(widestName, metrics.horizontalAdvance(m_list->item(row, 0)->text()));
        widestPath = std::max(widestPath, metrics.horizontalAdvance(m_list->item(row, 1)->text()));
    }
    const auto [name, path] = ToolColumnWidths(widestName, widestPath, m_list->viewport()->width());
    m_list->setColumnWidth(0, name);
    m_list->setColumnWidth(1, path);
}

void CToolsPage::showEvent(QShowEvent* event) {
    CPropPage::showEvent(event);
    // Columns are sized on show, when the viewport has its real width.
    SizeColumns();
}

void CToolsPage::ShowMenu(const QPoint& at) {
    QMenu menu(this);
    QAction* browse = menu.addAction("Browse...");
    // The action is still listed but disabled when no row is selected; exec blocks until the menu
    // closes.
    browse->setEnabled(!m_list->selectedItems().isEmpty());
    menu.setDefaultAction(browse);
    if (menu.exec(at) == browse)
        Browse();
}

void CToolsPage::Browse() {
    const int row = m_list->currentRow();
    // Both a current row and a selection are needed, since in Qt a current row can remain after
    // the selection is cleared.
    if (row < 0 || m_list->selectedItems().isEmpty())
        return;
    const ToolRow& tool = ToolRows()[static_cast<std::size_t>(row)];
    const std::string* current = m_prefs.ToolPaths.GetPrefsListItem(tool.entry);
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(MfcFilterToQt(LoadStringResource(kIdsApplicationFilter)));
    // Only programs are offered; folders stay open to walk through.
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
    // With a stored path the dialog opens on that file; otherwise it opens in the first existing
    // PATH folder.
    if (current && !current->empty())
        dialog.selectFile(QString::fromStdString(*current));
    else
        dialog.setDirectory(ProgramsFolder());
    // Cancelling leaves the preference untouched. Only the first selected file is used.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The path is stored immediately, before OK, and the row then shows it as ToolPathText renders
    // it.
    m_prefs.ToolPaths.SetPrefsListItem(tool.entry, dialog.selectedFiles().front().toStdString());
    m_list->item(row, 1)->setText(QString::fromStdString(ToolPathText(m_prefs, tool)));
    SizeColumns();
}

// With no current row (-1), the first row is remembered.
void CToolsPage::OnOK() { s_selectedTool = std::max(0, m_list->currentRow()); }
