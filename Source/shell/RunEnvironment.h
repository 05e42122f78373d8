#pragma once
// The environment an unattended run needs before the Qt application
// exists: with no display it runs on Qt's offscreen platform, and a runtime
// folder of this user's stands in for a missing one (cron gives none). The
// browser engine's needs of the application object, and its scene drawn in
// software unless the user chose otherwise, are set for every run.
#include <string>
#include <vector>

// Returns true when the run goes headless (offscreen platform chosen here).
bool PrepareRunEnvironment(const std::vector<std::string>& args);

// The browser engine is being started. Running as root it has no sandbox:
// a window run says so at once, an unattended run only when it succeeded
// and the engine did start (TakeSandboxWarning): a failure has stderr's one
// line.
void NoteBrowserEngineStarted();
// The warning still to be written, once; empty when there is none.
std::string TakeSandboxWarning();
