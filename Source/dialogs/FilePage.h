#pragma once
// A page's General tab: its titles, address, status, dates, picture, child
// count and the two flags. It only shows and collects values; the shell
// applies them after OK.
#include "dialogs/FilePageModel.h"
#include "dialogs/PropSheetEx.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CFilePage : public CPropPage {
public:
    explicit CFilePage(CPage& page);

    void OnOK() override;
    // The values after OK (as loaded before it).
    const PageEdits& GetEdits() const { return m_values.edits; }

    // The controls, for tests.
    QLineEdit* GetTitleEdit() const { return m_title; }
    QComboBox* GetPictureCombo() const { return m_pictures; }

private:
    void OnPictureChanged(int index);

    FilePageValues m_values;
    QLineEdit* m_title;
    QLineEdit* m_shortTitle;
    QLineEdit* m_url;
    QCheckBox* m_shown;
    QCheckBox* m_changed;
    QComboBox* m_pictures;
    QLabel* m_pictureName;
};
