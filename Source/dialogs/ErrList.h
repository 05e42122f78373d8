#pragma once
// The problem list: problem pages grouped under their status, with the page
// that linked to each. Open, Edit and View Source act on the selected item's
// page (double click opens; the context menu offers all three).
#include "dialogs/ErrListFill.h"

#include <QTreeView>

#include <vector>

class QStandardItemModel;

class CErrList : public QTreeView {
public:
    explicit CErrList(QWidget* parent = nullptr);

    void FillSite(const CWeb& web);
    void FillPage(CPage& page);
    // Shows the items, built off the view in one pass.
    void SetItems(const std::vector<ErrListItem>& items);

    // The page of the selected item, or null.
    CPage* GetSelectedPage() const;
    // Open (32794), Edit (32812) and View Source (32816).
    bool IsCommandEnabled(unsigned id) const;
    void RunCommand(unsigned id);

    QStandardItemModel* GetModel() const { return m_model; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QStandardItemModel* m_model;
    std::vector<QIcon> m_icons;
};
