#pragma once
// Edit Name: one line of at most 255 characters. The caller sets the name
// before the run and reads it after OK.
#include "shell/DialogEx.h"

#include <string>

class QLineEdit;

class CEditNameDlg final : public CDialogEx {
public:
    static constexpr int kMaxName = 255;

    explicit CEditNameDlg(QWidget* parent = nullptr);

    void SetName(const std::string& name);
    std::string GetName() const;

private:
    QLineEdit* m_name;
};
