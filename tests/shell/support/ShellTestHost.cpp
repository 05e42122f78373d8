/*
 * Installs this host and its recording frame for one test, then restores the previous host and app
 * state.
 */
#include "support/ShellTestHost.h"

ShellTestHost::ShellTestHost() : m_previous(&AppHost()), m_previousState(g_appState) {
    SetAppHost(this);
    SetStatusFrame(&frame);
}

ShellTestHost::~ShellTestHost() {
    SetStatusFrame(nullptr);
    SetAppHost(m_previous);
    g_appState = m_previousState;
}
