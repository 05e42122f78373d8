#pragma once
// Printing the current map: the Print, Print Preview and Page Setup
// commands over the program's one printer. Each job asks the root map for
// its pages and runs them through the print loop with the document's title
// and path for the header and footer fields.
#include "dialogs/PrintLoop.h"
#include "maps/PrintInfo.h"
#include "shell/PrintCommands.h"

#include <memory>
#include <string>

class CSiteMap;
class QPrinter;

class CMapPrintView final : public IPrintCommands {
public:
    CMapPrintView();
    ~CMapPrintView() override;
    CMapPrintView(const CMapPrintView&) = delete;
    CMapPrintView& operator=(const CMapPrintView&) = delete;

    void Print(CMapDoc& doc, QWidget* owner) override;
    void Preview(CMapDoc& doc, QWidget* owner) override;
    void PageSetup(CMapDoc& doc, QWidget* owner) override;

    // The program's current printer.
    QPrinter& Printer();

    // The job of the root map as its PreparePrinting counts it; maxPage
    // stays 0 where only laying the pages out counts them.
    static CPrintInfo PrepareJob(CSiteMap& root, bool preview, const std::string& title,
                                 const std::string& path);
    // Runs a prepared job on printer. Reports a printer that cannot start
    // and the map's errors; false when nothing was printed.
    static bool RunJob(CSiteMap& root, QPrinter& printer, CPrintInfo& info,
                       const PrintLoopOptions& options = {});

private:
    // The current map's root map when it can be printed (after asking to
    // save a map from an old site file), else null.
    static CSiteMap* PrintableRoot(CMapDoc& doc);

    std::unique_ptr<QPrinter> m_printer;
};
