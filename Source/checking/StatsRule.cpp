/*
 * Sums the value of every selected node into total, clamping at the int64 limits instead of
 * overflowing.
 */
#include "checking/StatsRule.h"

#include "foundation/XmlDoc.h"

void CStatsRule::Accumulate(const CXmlDoc& document) {
    for (xmlNode* node : document.SelectNodes(nullptr, nodePath)) {
        const int64_t value = document.XPathInt64(node, valueExpr);
        if (__builtin_add_overflow(total, value, &total))
            total = value < 0 ? INT64_MIN : INT64_MAX;
    }
}
