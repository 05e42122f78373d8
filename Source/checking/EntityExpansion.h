#pragma once
// How long a page's text can become once the entities it declares itself
// are expanded, estimated from above before the SGML parser sees it. The
// parser builds attribute values and parameter literals whole in memory,
// with no event in between, so entities nested a few levels deep there
// would take gigabytes before the checker could stop them; a page whose
// estimate is past its budget is not parsed at all.
#include <cstddef>
#include <string_view>

struct CEntityExpansion {
    // Counts every reference to an entity the page declares (by '&' or '%',
    // in any letter case, also where character references spell it) as
    // that entity's own expansion, wherever it stands. Stops counting past
    // limit and then returns limit + 1.
    static std::size_t Estimate(std::string_view page, std::size_t limit);
};
