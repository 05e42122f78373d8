#pragma once
// The panes whose options are all sliders: the grid ("Tessarin"), the
// isometric map, the page cloud and the tree map.
#include "dialogs/StyleSheet.h"

class CGridSheet final : public CStyleSheet {
public:
    CGridSheet(CStyleDialogModel& model, Redraw redraw, QWidget* parent);
};

class CIsoSheet final : public CStyleSheet {
public:
    CIsoSheet(CStyleDialogModel& model, Redraw redraw, QWidget* parent);
};

class CCloudSheet final : public CStyleSheet {
public:
    CCloudSheet(CStyleDialogModel& model, Redraw redraw, QWidget* parent);
};

class CTreeSheet final : public CStyleSheet {
public:
    static constexpr int kMinDepth = 1;
    static constexpr int kMaxDepth = 20;

    CTreeSheet(CStyleDialogModel& model, Redraw redraw, QWidget* parent);
};
