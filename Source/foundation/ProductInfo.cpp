#include "foundation/ProductInfo.h"

#include "foundation/StringTable.h"

namespace {
constexpr unsigned kAppNameId = 57344;
}

std::string GetProductTitle() { return std::string(LoadStringResource(kAppNameId)) + " " + ZELVARO_VERSION; }
