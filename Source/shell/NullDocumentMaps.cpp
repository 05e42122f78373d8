/*
 * Stands in for the maps where no map style exists: opening or saving a site file always throws.
 */
#include "shell/NullDocumentMaps.h"

#include "foundation/Error.h"

void CNullDocumentMaps::Open(const std::string& path) {
    throw CMsgError(ERR_INTERNAL, "No map style can read " + path + ".\r\n", ERR_HERE);
}

void CNullDocumentMaps::Save(const std::string& path) {
    throw CMsgError(ERR_INTERNAL, "No map style can write " + path + ".\r\n", ERR_HERE);
}
