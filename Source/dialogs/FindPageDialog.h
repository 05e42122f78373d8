#pragma once
// Find Page: searches the structure tree for the next or previous page
// whose title or address holds the text. Neither button closes it; the
// text is kept for the rest of the run.
#include "shell/DialogEx.h"

class CMapTreeView;
class QLabel;
class QLineEdit;
class QPushButton;

class CFindPageDialog final : public CDialogEx {
public:
    explicit CFindPageDialog(CMapTreeView& tree, QWidget* parent = nullptr);

    // Searches from the tree's current item; a miss is reported.
    void Find(bool forward);
    QLineEdit* GetTextEdit() const { return m_text; }
    QLabel* GetAddressLabel() const { return m_address; }
    QLabel* GetTitleLabel() const { return m_title; }

private:
    CMapTreeView& m_tree;
    QLineEdit* m_text;
    QLabel* m_address;
    QLabel* m_title;
};
