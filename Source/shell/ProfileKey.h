#pragma once
// A sub-key of the program's settings key, for the values the shell keeps
// itself (window placement, the recent files). Closed when there is no
// settings store.
#include "platform/RegistryKey.h"

#include <string_view>

RegistryKey OpenProfileKey(std::string_view subKey);
