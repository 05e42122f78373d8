#pragma once
// The base of the panes of the Map Style dialog. A pane shows the options
// of one kind of style and stores every change into the preview's style at
// once; the dialog then draws the preview again.
#include "platform/gfx/Palette.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class CMapStyle;
class CStyleDialogModel;
class QFormLayout;
class QSlider;

class CStyleSheet : public QWidget {
public:
    // Draws the preview again, laid out anew when relayout is set.
    using Redraw = std::function<void(bool relayout)>;

    CStyleSheet(CStyleDialogModel& model, Redraw redraw, QWidget* parent);

    // The file dialog of the style dialog's file buttons, on start, with the
    // filter last chosen in this run.
    static std::optional<std::string> ChooseFile(QWidget* owner, const std::string& start,
                                                 const std::string& filter);
    // The colour dialog on initial, with the CustomColors setting as its
    // user colours (kept when the dialog closes).
    static std::optional<gfx::Rgb> ChooseColor(QWidget* owner, gfx::Rgb initial);

protected:
    template <class Style>
    const Style& Shown() const {
        return static_cast<const Style&>(ShownStyle());
    }
    // The preview's style, for a change.
    template <class Style>
    Style& Edit() {
        return static_cast<Style&>(EditStyle());
    }
    void Changed() { m_redraw(true); }

    // Each move of the slider goes to store at once; the preview is drawn
    // again when the slider is let go, or at once for a move made from the
    // keyboard.
    void WatchSlider(QSlider* slider, std::function<void(int)> store);
    // A row of the form: a slider from min to max at value, watched.
    QSlider* AddSlider(QFormLayout& form, const QString& label, int min, int max, int value,
                       std::function<void(int)> store);

    CStyleDialogModel& Model() const { return m_model; }

private:
    const CMapStyle& ShownStyle() const;
    CMapStyle& EditStyle();

    CStyleDialogModel& m_model;
    Redraw m_redraw;
};

// The pane of a style number, a child of parent; null for the styles
// without one (the table of contents and the export styles).
CStyleSheet* CreateStyleSheet(int styleId, CStyleDialogModel& model, CStyleSheet::Redraw redraw,
                              QWidget* parent);
