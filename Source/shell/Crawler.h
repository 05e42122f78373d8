#pragma once
// One crawl from a start address, run on the user-interface thread: the
// walk over the program's web, then the new current map, the statistics,
// the problems dialog and the timing log.
#include "shell/DocumentMaps.h"
#include "site/model/Web.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

class CLink;

class CCrawler {
public:
    using Traverse = std::function<void(std::unique_ptr<CLink>, TraverseMode, TraverseKind)>;

    // The walk is the program's web's, unless a test gives another.
    CCrawler(std::string url, IDocumentMaps& maps, Traverse traverse = {});

    // Runs the crawl and reports every error itself. True only when the
    // walk reached its start page and ended as asked, and the map (when
    // there is a style for one) was made: a caller that saves or publishes
    // must not go on otherwise.
    bool Crawl(CrawlKind kind);

    // The walk's mode and kind for a crawl kind; an update keeps the mode
    // of the walk that built the model.
    static std::pair<TraverseMode, TraverseKind> TraverseArguments(CrawlKind kind,
                                                                   TraverseMode current);

private:
    void Run(CrawlKind kind);
    void CheckOutcome() const;
    void CountStatistics(int64_t elapsedMs) const;
    static bool HasProblemPages();
    void LogTimings(int64_t crawlMs) const;

    std::string m_url;
    IDocumentMaps& m_maps;
    Traverse m_traverse;
};
