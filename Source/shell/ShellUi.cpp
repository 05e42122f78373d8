/*
 * Routes every request for the window's side through one pointer. While the pointer is unset it
 * falls back to a do-nothing object whose getters return empty text and false, so callers need no
 * null test.
 */
#include "shell/ShellUi.h"

namespace {

class CNullShellUi final : public IShellUi {
public:
    void FillTree(bool) override {}
    void StartPopupCloser() override {}
    void StopPopupCloser() override {}
    void ShowProblemsDialog() override {}
    std::string GetCurrentUrl() const override { return {}; }
    void Navigate(const std::string&, int) override {}
    std::string GetAddressText() const override { return {}; }
    bool IsAddressEdited() const override { return false; }
};

CNullShellUi g_nullUi;
IShellUi* g_ui = nullptr;

} // namespace

IShellUi& ShellUi() { return g_ui ? *g_ui : g_nullUi; }

void SetShellUi(IShellUi* ui) { g_ui = ui; }
