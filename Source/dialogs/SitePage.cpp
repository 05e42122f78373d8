/*
 * Builds the General tab as a form of mouse-selectable labels plus a read-only home page field,
 * filled once from SitePageValues.
 */
#include "dialogs/SitePage.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

CSitePage::CSitePage(const SitePageValues& values) : CPropPage("General") {
    auto* form = new QFormLayout(this);
    const auto text = [this](const std::string& value) {
        auto* label = new QLabel(QString::fromStdString(value), this);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    form->addRow("Location:", text(values.location));
    form->addRow("Title:", text(values.title));
    // A read-only line edit lets a long home page address be scrolled and selected in place.
    auto* home = new QLineEdit(QString::fromStdString(values.homePage), this);
    home->setReadOnly(true);
    form->addRow("&Home Page:", home);
    form->addRow("Size:", text(values.size));
    form->addRow("Total Pages:", text(std::to_string(values.totalPages)));
}
