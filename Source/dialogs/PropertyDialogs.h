#pragma once
// The property sheets of the map and its pages and the crawling-problems
// dialog, as the shell's Properties, Page Issues and end of crawl ask for
// them.
#include "shell/PropertyCommands.h"

class CPropertyDialogs : public IPropertyCommands {
public:
    void ShowSiteProperties(const std::string& path, const std::string& title, int tab,
                            QWidget* owner) override;
    std::optional<PageEdits> ShowPageProperties(CPage& page, int tab, QWidget* owner) override;
    void ShowProblems(QWidget* owner) override;
};
