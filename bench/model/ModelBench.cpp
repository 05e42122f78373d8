// Builds a synthetic crawl of 15,000 pages and 150,000 links through the real
// link-adding and registry path, finishes it, builds its page tree, saves it
// and opens it again. Prints, for each step, the time and the peak resident
// memory during the step, and what the model holds per page and per link.
//
// Run from the release build: build/release/bin/bench_model [pages] [links per page]
#include "foundation/Prefs.h"
#include "harness/ModelMapFile.h"
#include "maps/MapKinds.h"
#include "maps/RegisterPersistentClasses.h"
#include "site/crawl/WebWalk.h"
#include "site/model/InternString.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/TreeWebStruct.h"
#include "site/model/Web.h"
#include "site/store/PersistentClasses.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

// Starts a step: the peak resident size counts again from now.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

class Step {
public:
    explicit Step(const char* name) : m_name(name), m_rssBefore(StatusKb("VmRSS:")) {
        ResetPeak();
        m_start = std::chrono::steady_clock::now();
    }
    ~Step() {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        std::printf("%-8s %8.3f s   peak %7.1f MB   resident %7.1f MB (%+.1f MB)\n", m_name,
                    seconds, StatusKb("VmHWM:") / 1024.0, StatusKb("VmRSS:") / 1024.0,
                    (StatusKb("VmRSS:") - m_rssBefore) / 1024.0);
    }

private:
    const char* m_name;
    long m_rssBefore;
    std::chrono::steady_clock::time_point m_start;
};

// Addresses spread over folders as real sites are, with titles that repeat
// their site's name.
std::string PageHref(int i) {
    return "/section" + std::to_string(i % 40) + "/topic" + std::to_string(i % 13) + "/page" +
           std::to_string(i) + ".html";
}

} // namespace

int main(int argc, char** argv) {
    const int pages = argc > 1 ? std::atoi(argv[1]) : 15000;
    const int perPage = argc > 2 ? std::atoi(argv[2]) : 10;
    CPrefs prefs("bench");
    CGlobalInstall<CPrefs> installPrefs(g_thePrefs, prefs);
    CWeb web;
    CGlobalInstall<CWeb> installWeb(g_theWeb, web);
    std::printf("model of %d pages with %d links each\n", pages, perPage);
    const long rssStart = StatusKb("VmRSS:");

    {
        Step step("build");
        CWebWalk walk(web, nullptr);
        web.SetTraverseMode(kModeMainSite);
        web.BuildBlockedList();
        CLink* start = web.AdoptStartLink(
            std::make_unique<CLink>(kLinkAnchor, "http://www.bench-example.com/", nullptr));
        std::vector<CPage*> made{walk.AddLinkTarget(start)};
        // Breadth first, as a walk finds them: each page links to the next
        // new pages, back to earlier ones, and now and then to another host.
        int next = 1;
        for (std::size_t p = 0; p < made.size(); ++p) {
            CPage* page = made[p];
            page->GetHeaders().SetContentType("text/html; charset=utf-8");
            page->SetStatus(200);
            page->SetTitle("Bench Example - Page " + std::to_string(p % 500));
            for (int k = 0; k < perPage; ++k) {
                std::string href;
                if (k < 3 && next < pages)
                    href = PageHref(next++);
                else if (k == perPage - 1 && p % 20 == 0)
                    href = "http://partner" + std::to_string(p % 150) + ".example.org/x.htm";
                else
                    href = PageHref(
                        1 + int((p * 7919 + std::size_t(k) * 104729) % std::size_t(next - 1)));
                CPage* target =
                    walk.AddLink(*page, std::make_unique<CLink>(kLinkAnchor, href, page));
                if (target && target->GetInLinks().size() == 1 &&
                    target->GetInLinks()[0]->GetSourcePage() == page)
                    made.push_back(target);
            }
        }
    }
    int links = 0;
    const int counted = web.CountPagesAndLinks(links);
    std::printf("         %d pages, %d links, %zu sites, %zu registry keys, %zu pooled texts\n",
                counted, links, web.GetSites().size(), web.GetRegistry().Size(),
                InternStringPoolSize());
    {
        Step step("finish");
        CWebWalk(web, nullptr).FinishPages();
    }
    {
        Step step("tree");
        web.SetWebStruct(std::make_unique<CTreeWebStruct>(&web));
    }
    const long held = StatusKb("VmRSS:") - rssStart;
    std::printf("         held: %.1f MB resident = %.0f bytes per page, %.0f per link "
                "(model estimate %.0f bytes per page, pool %.1f MB)\n",
                held / 1024.0, held * 1024.0 / counted, held * 1024.0 / links,
                double(web.EstimateMemory()) / counted, InternStringPoolBytes() / 1048576.0);

    const std::string path = (std::filesystem::temp_directory_path() /
                              ("bench-model-" + std::to_string(getpid()) + ".site"))
                                 .string();
    {
        Step step("save");
        WriteModelFile(path, web);
    }
    std::printf("         file %.1f MB\n", std::filesystem::file_size(path) / 1048576.0);
    // The file's bytes once, as the reader holds them when it opens a file.
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    {
        std::ifstream in(path, std::ios::binary);
        in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::filesystem::remove(path);
    CPersistentClasses classes;
    RegisterTestMapKinds();
    RegisterPersistentClasses(classes, g_mapKinds);
    CWeb opened;
    {
        Step step("open");
        OpenModelFile(classes, std::move(bytes), opened);
    }
    int openedLinks = 0;
    const int openedPages = opened.CountPagesAndLinks(openedLinks);
    std::printf("         opened %d pages, %d links\n", openedPages, openedLinks);
    {
        Step step("clear");
        opened.Clear();
        web.Clear();
    }
    return 0;
}
