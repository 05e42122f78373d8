#include "site/PersistentClasses.h"

// Stored classes are registered here, in the order of the class table.
void RegisterPersistentClasses(CPersistentClasses& classes) { (void)classes; }
