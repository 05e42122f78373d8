#pragma once
// The page-setup dialog of a map: paper, source, orientation and printer,
// fit to page or a scale, the map's position on the sheet, the six header
// and footer fields, and a sample of the sheet with the map on it.
#include "maps/PageSetup.h"
#include "maps/PrinterBlocks.h"
#include "shell/DialogEx.h"

#include <QPrinter>

#include <array>
#include <functional>

class CPosGrid;
class CSiteMap;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

class CPageSetupDlg : public CDialogEx {
public:
    // Edits a copy of setup for root's map, with the printer settings given.
    CPageSetupDlg(const CPageSetup& setup, CSiteMap& root, PrinterSettings printer,
                  QWidget* parent = nullptr);
    ~CPageSetupDlg() override;

    // What the dialog ended with; the printer blocks are in its page setup.
    const CPageSetup& GetPageSetup() const { return m_setup; }

    // For the sample and tests.
    const PrinterSettings& GetPrinterSettings() const { return m_printer; }
    // The paper as the orientation shows it, in points, and the part of it
    // the printer can reach.
    QRectF PaperRect() const;
    QRectF PrintableRect() const;
    bool IsFitToPage() const;
    int ScaleOrFit() const; // the scale typed, kFitToPage when fitting, 0 when invalid
    int FieldCode(int index) const;
    CSiteMap& Map() const { return m_root; }
    CPosGrid& Grid() const { return *m_grid; }

    void accept() override;

private:
    void BuildControls();
    void FillPapers();
    void FillSources();
    void ChoosePrinter();
    void OnLayoutRadio();
    void StepScale(int delta);
    void PrinterChanged();
    void RepaintSample();

    CPageSetup m_setup;
    CSiteMap& m_root;
    PrinterSettings m_printer;
    QPrinter m_probe; // the chosen printer, for its papers, sources and margins
    QComboBox* m_paper = nullptr;
    QComboBox* m_source = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    QRadioButton* m_fit = nullptr;
    QRadioButton* m_scaled = nullptr;
    QLineEdit* m_scale = nullptr;
    std::array<QToolButton*, 2> m_scaleSteps{};
    CPosGrid* m_grid = nullptr;
    std::array<QComboBox*, 6> m_fields{};
    QWidget* m_sample = nullptr;
};

// Whether the page setup holds its print area (site files of old versions
// do not); else asks to save first: Yes runs saveAs and gives its result.
bool CheckPrintable(const CPageSetup& setup, const std::function<bool()>& saveAs);

// Runs the dialog on setup: IDOK stores its choices and makes them the
// printer's; anything else leaves setup as it was. 0 when CheckPrintable
// refused.
int DoPageSetupDialog(CPageSetup& setup, CSiteMap& root, QPrinter& printer,
                      const std::function<bool()>& saveAs, QWidget* parent);
