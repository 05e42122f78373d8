#pragma once
// The stored classes of page checking, for the registry of persistent
// classes that the site file's root fills.
#include "foundation/PrefsHooks.h"
#include "site/store/PersistentClasses.h"

void RegisterCheckingClasses(CPersistentClasses& classes);

// The benchmark history every settings object embeds.
std::unique_ptr<IPrefsHistory> NewBenchmarkHistory();
