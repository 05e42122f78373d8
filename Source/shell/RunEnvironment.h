#pragma once
// The environment an unattended run needs before the Qt application
// exists: with no display it runs on Qt's offscreen platform, and a private
// runtime folder stands in for a missing one (cron gives none).
#include <string>
#include <vector>

// Returns true when the run goes headless (offscreen platform chosen here).
bool PrepareRunEnvironment(const std::vector<std::string>& args);
