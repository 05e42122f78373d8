#pragma once
// The Map Style dialog: the style of the current map and its options, with
// a preview of the map drawn in that style beside them. Every change goes
// into the preview at once; OK makes the preview the current map and its
// style the default, Cancel leaves the current map as it was.
#include "dialogs/StyleDialogModel.h"
#include "shell/DialogEx.h"

#include <QImage>

class CSiteMap;
class CStyleSheet;
class CWhatsNewCombo;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class CStyleDialog final : public CDialogEx {
public:
    // current: the program's current map, which has a style.
    CStyleDialog(CSiteMap& current, QWidget* parent);
    ~CStyleDialog() override;

    void accept() override;
    void reject() override;

    CStyleDialogModel& GetModel() { return m_model; }
    QComboBox* GetStyleCombo() const { return m_style; }
    QComboBox* GetTitlesCombo() const { return m_titles; }
    QComboBox* GetErrorsCombo() const { return m_errors; }
    CWhatsNewCombo* GetWhatsNewCombo() const { return m_whatsNew; }
    QPushButton* GetFontButton() const { return m_font; }
    QPushButton* GetTemplateButton() const { return m_template; }
    QLabel* GetTemplateName() const { return m_templateName; }
    QLineEdit* GetDaysEdit() const { return m_days; }
    CStyleSheet* GetSheet() const { return m_sheet; }
    const QImage& GetPreviewImage() const { return m_image; }

private:
    void BuildControls();
    // The controls and the pane set from the preview's style.
    void ShowStyle();
    void StyleChosen(int item);
    void DrawPreview(bool relayout);
    void ChooseFont();
    void ChooseTemplate();

    CStyleDialogModel m_model;
    QImage m_image;
    QComboBox* m_style = nullptr;
    QComboBox* m_titles = nullptr;
    QComboBox* m_errors = nullptr;
    QLabel* m_errorsLabel = nullptr;
    CWhatsNewCombo* m_whatsNew = nullptr;
    QLabel* m_whatsNewLabel = nullptr;
    QPushButton* m_font = nullptr;
    QPushButton* m_template = nullptr;
    QLabel* m_templateName = nullptr;
    QWidget* m_daysRow = nullptr;
    QLineEdit* m_days = nullptr;
    QLabel* m_preview = nullptr;
    QVBoxLayout* m_paneFrame = nullptr;
    CStyleSheet* m_sheet = nullptr;
};
