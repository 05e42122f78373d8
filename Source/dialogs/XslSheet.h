#pragma once
// The pane of an XSL-template style: the first five parameters its
// stylesheet declares, each a slider with its range labels or a check box.
#include "dialogs/StyleSheet.h"
#include "dialogs/StyleSheetModels.h"

#include <array>

class QCheckBox;
class QLabel;
class QSlider;

class CXslSheet final : public CStyleSheet {
public:
    CXslSheet(CStyleDialogModel& model, Redraw redraw, QWidget* parent);

    struct Row {
        QLabel* label = nullptr;
        QLabel* minLabel = nullptr;
        QSlider* slider = nullptr;
        QLabel* maxLabel = nullptr;
        QCheckBox* check = nullptr;
    };
    const Row& GetRow(int n) const { return m_rows[std::size_t(n)]; }

private:
    std::array<Row, kXslPaneParams> m_rows{};
};
