/*
 * Each sub-map save is refused past the depth limit or when the stack runs low; otherwise it is
 * given its numbered page path, with a status message, and the caller's save writes it.
 */
#include "maps/SubMaps.h"

#include "foundation/PathUtil.h"
#include "foundation/Progress.h"
#include "foundation/StackSpace.h"
#include "maps/MapFiles.h"

bool SaveSubMap(const std::string& rootMapPagePath, int number, int depth,
                const std::function<void(const std::string& path)>& save) {
    // Depth kMaxSubMapDepth itself is still saved; 13 is refused.
    if (depth > kMaxSubMapDepth || !HasStackSpace())
        return false;
    const std::string path = GetSubMapPagePath(rootMapPagePath, number, true);
    SetStatusText("Saving " + GetFileNameOfPath(path));
    save(path);
    return true;
}
