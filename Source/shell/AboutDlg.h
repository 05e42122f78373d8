#pragma once
// The about box: the program's logo with its name, version and build.
#include "shell/DialogEx.h"

class CAboutDlg final : public CDialogEx {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
