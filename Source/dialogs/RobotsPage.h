/*
 * Declares the Advanced page as a CPropPage that keeps a reference to the preferences, read when
 * it is built and written on OK. The getters hand out the controls themselves, so callers can read
 * or drive them directly.
 */
#pragma once
// The Options sheet's Advanced page: server load, page time-out, crawl
// depth and the user agent.
#include "dialogs/OptionsModels.h"
#include "dialogs/PropSheetEx.h"

class CPrefs;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

class CRobotsPage final : public CPropPage {
public:
    explicit CRobotsPage(CPrefs& prefs);
    bool OnKillActive() override;
    void OnOK() override;

    // The controls' values.
    RobotsPageModel GetModel() const;
    QSlider* GetDelaySlider() const { return m_delay; }
    QSlider* GetTimeoutSlider() const { return m_timeout; }
    QLabel* GetDelayLabel() const { return m_delayLabel; }
    QLabel* GetTimeoutLabel() const { return m_timeoutLabel; }
    QRadioButton* GetEntireSite() const { return m_entire; }
    QRadioButton* GetLimitedDepth() const { return m_limited; }
    QLineEdit* GetDepthEdit() const { return m_depth; }
    QButtonGroup* GetAgents() const { return m_agents; }

private:
    QSlider* AddSlider(int minimum, int maximum, int value);

    // Referenced, not owned: the preferences must outlive the page.
    CPrefs& m_prefs;
    // The controls are children of the page and are deleted with it; they are null only until the
    // constructor sets them.
    QSlider* m_delay = nullptr;
    QSlider* m_timeout = nullptr;
    QLabel* m_delayLabel = nullptr;
    QLabel* m_timeoutLabel = nullptr;
    QRadioButton* m_entire = nullptr;
    QRadioButton* m_limited = nullptr;
    QLineEdit* m_depth = nullptr;
    QButtonGroup* m_agents = nullptr;
};
