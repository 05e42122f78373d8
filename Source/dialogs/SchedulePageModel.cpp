/*
 * Builds the choice list with "(None)" always at position 0, followed by one item per site whose
 * data indexes m_urls, so item i above 0 has data i-1. The selection is a position in that list
 * and defaults to "(None)".
 */
#include "dialogs/SchedulePageModel.h"

#include "foundation/StringTable.h"
#include "platform/AsciiNoCase.h"
#include "shell/PublishSites.h"

namespace {

constexpr unsigned kIdsNone = 40153;

} // namespace

CSchedulePageModel::CSchedulePageModel(const IPublishSites* sites,
                                       const std::string& publishTarget) {
    m_items.push_back({LoadStringResource(kIdsNone), -1});
    if (!sites || !sites->IsAvailable())
        return;
    const std::vector<PublishSite> list = sites->List();
    m_hasSource = !list.empty();
    for (const PublishSite& site : list) {
        const int index = static_cast<int>(m_urls.size());
        m_items.push_back({site.name, index});
        m_urls.push_back(site.url);
        // Each match overwrites the selection, so the last equal name wins; e.g. a match on the
        // second site gives data 1 and selection 2.
        if (!publishTarget.empty() && EqualNoCase(site.name, publishTarget))
            m_selection = index + 1;
    }
}

void CSchedulePageModel::Select(int index) {
    // Out-of-range positions, such as -1 from an emptied combo, leave the choice unchanged.
    if (index >= 0 && index < static_cast<int>(m_items.size()))
        m_selection = index;
}

std::string CSchedulePageModel::GetUrl() const {
    const int data = m_items[static_cast<size_t>(m_selection)].data;
    return data < 0 ? "N/A" : m_urls[static_cast<size_t>(data)];
}

std::string CSchedulePageModel::GetPublishTarget() const {
    const Item& item = m_items[static_cast<size_t>(m_selection)];
    return item.data < 0 ? std::string() : item.text;
}
