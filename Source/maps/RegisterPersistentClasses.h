#pragma once
// The registration of every concrete stored class of the program, made once
// at start-up into g_persistentClasses.
#include "site/store/PersistentClasses.h"

class CMapKinds;

// The model's classes, the page setup, and the style and map classes of
// every kind in kinds.
void RegisterPersistentClasses(CPersistentClasses& classes, const CMapKinds& kinds);

// At start-up, before the settings are made: the program's map kinds into
// g_mapKinds, its stored classes (with the rules and benchmark history of
// page checking) into g_persistentClasses, and the factories the settings
// make their current style and benchmark history with.
void RegisterMapClasses();
