#pragma once
// The pane of the skyscrapers map: tower height, spacing and levels, and
// the towers' six colours, from a preset scheme or chosen one by one.
#include "dialogs/StyleSheet.h"
#include "maps/SimMapStyle.h"

#include <array>

class QComboBox;
class QFrame;
class QPushButton;
class QRadioButton;

class CSimSheet final : public CStyleSheet {
public:
    CSimSheet(CStyleDialogModel& model, Redraw redraw, QWidget* parent);

    QRadioButton* GetPresetRadio() const { return m_preset; }
    QRadioButton* GetCustomRadio() const { return m_custom; }
    QComboBox* GetPresetCombo() const { return m_presets; }
    QPushButton* GetColorButton(int n) const { return m_buttons[std::size_t(n)]; }

private:
    void UsePreset();
    void UseCustom();
    void ChooseColor(int n);
    void EnableControls(bool custom);
    void PaintSwatches();

    QRadioButton* m_preset = nullptr;
    QRadioButton* m_custom = nullptr;
    QComboBox* m_presets = nullptr;
    std::array<QPushButton*, CSimMapStyle::kColors> m_buttons{};
    std::array<QFrame*, CSimMapStyle::kColors> m_swatches{};
};
