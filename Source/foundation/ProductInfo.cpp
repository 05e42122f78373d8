/*
 * Builds the product name from the string table and appends the build's version to it.
 */
#include "foundation/ProductInfo.h"

#include "foundation/StringTable.h"

namespace {
constexpr unsigned kAppNameId = 57344;
}

std::string GetProductName() { return std::string(LoadStringResource(kAppNameId)); }

std::string GetProductTitle() { return GetProductName() + " " + ZELVARO_VERSION; }
