#pragma once
// The pane of the net map ("3D Buttons"): the logo and button pictures,
// the column width and the colour scheme of each row of buttons, one of
// seven or a colour of the user's ("Custom...").
#include "dialogs/StyleSheet.h"
#include "maps/NetMapStyle.h"

#include <array>

class QComboBox;
class QLabel;

class CNetSheet final : public CStyleSheet {
public:
    // The rows of buttons, in the order of their combos.
    enum Row { kLargeRow = 0, kColumnRow = 1, kSmallRow = 2, kRows = 3 };

    CNetSheet(CStyleDialogModel& model, Redraw redraw, QWidget* parent);

    QComboBox* GetColorCombo(Row row) const { return m_colors[std::size_t(row)]; }
    QLabel* GetLogoLabel() const { return m_logo; }
    QLabel* GetIconLabel() const { return m_icon; }

private:
    // The style's setting of a row.
    static CPrefsLong CNetMapStyle::*RowSetting(Row row);
    void ChooseRowColor(Row row, int item);
    void ChoosePicture(bool logo);

    std::array<QComboBox*, kRows> m_colors{};
    std::array<int, kRows> m_items{};
    QLabel* m_logo = nullptr;
    QLabel* m_icon = nullptr;
};
