#pragma once
// What the Publish page of a scheduled task shows and keeps, apart from its
// widgets: "(None)" and the publishing sites, the one chosen, and its URL.
#include <string>
#include <vector>

class IPublishSites;

class CSchedulePageModel {
public:
    struct Item {
        std::string text;
        int data; // the site's index; -1 for "(None)"
    };

    // The site named publishTarget (letter case ignored; the last of equal
    // names) is chosen, else "(None)". Without a site source (null, not
    // available, or no site set up) only "(None)" is offered.
    CSchedulePageModel(const IPublishSites* sites, const std::string& publishTarget);

    const std::vector<Item>& GetItems() const { return m_items; }
    int GetSelection() const { return m_selection; }
    void Select(int index);
    // The note that publishing needs a site shows, and the choice is off,
    // when there is no site to choose.
    bool HasSiteSource() const { return m_hasSource; }
    // The chosen site's URL, "N/A" for "(None)".
    std::string GetUrl() const;
    // What OK gives the task: the chosen site's name, empty for "(None)".
    std::string GetPublishTarget() const;

private:
    std::vector<Item> m_items;
    std::vector<std::string> m_urls;
    int m_selection = 0;
    bool m_hasSource = false;
};
