#pragma once
// What the model and the crawl ask of the download layer. The download
// layer's CBrowserControl implements it; tests install fakes.
#include "foundation/Global.h"
#include "site/model/PageHeaders.h"

#include <QImage>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

class CPage;
class IWalkContext;

// Page request flags.
enum : int {
    kRequestReload = 4,             // ask for a fresh copy
    kRequestNoCacheWrite = 8,       // keep the response out of any cache
    kRequestRecheck = 0x100,        // a page already in the model: not-modified test
    kRequestShowOnly = 0x200,       // LoadPage only: show without waiting
    kRequestKnownTypesOnly = 0x800, // fetch the body only for a known content type
};

class IBrowserControl {
public:
    virtual ~IBrowserControl() = default;

    // GETs the page's address into its local file (PageTimeout applies);
    // failures come back as the status of the headers.
    virtual CPageHeaders DownloadPage(CPage& page, int flags) = 0;
    // Starts the GET of the page that the walk collects next, to be taken by
    // its DownloadPage with the same flags; a layer that cannot does nothing.
    virtual void PrefetchPage(CPage& /*page*/, int /*flags*/) {}
    // Drops a prefetch not taken (the walk ended or went elsewhere).
    virtual void DropPrefetch() {}
    // A HEAD request for the address, sent to its own scheme, host and port.
    virtual CPageHeaders DownloadHeaders(const std::string& url) = 0;
    // The local file that holds the page's body (the name only: a body held
    // in memory is not in it yet).
    virtual std::string GetPageFileName(const CPage& page) const = 0;
    // The body downloaded for a page file name, to read ("r"): from memory
    // where it is held there, else from the file; null when there is none.
    virtual std::FILE* OpenBody(const std::string& fileName) {
        return std::fopen(fileName.c_str(), "r");
    }
    // The body held in memory for a page file name, to be read in place
    // while the page's walk step lasts; nullopt when it is not held (read it
    // with OpenBody).
    virtual std::optional<std::string_view> HeldBody(const std::string& /*fileName*/) const {
        return std::nullopt;
    }
    // For readers that need a real file: the page's local file, with a body
    // held in memory written into it first.
    virtual std::string WritePageFile(const CPage& page) { return GetPageFileName(page); }
    // Forgets a body held in memory for the page; true when one was held,
    // and so never written into the page's file.
    virtual bool ReleasePageBody(const CPage& /*page*/) { return false; }
    // The page's 60 x 44 thumbnail, or a null image.
    virtual QImage SnapPage(CPage& page, const CPageHeaders& headers, int flags) = 0;
    // Starts the page's thumbnail beside others under way where the layer
    // can, and returns a number for TakeSnap; 0 when it does not (SnapPage
    // then takes the thumbnail in turn).
    virtual uint64_t StartSnap(CPage& /*page*/, const CPageHeaders& /*headers*/, int /*flags*/) {
        return 0;
    }
    // Whether the thumbnail started as number can be taken without waiting.
    virtual bool IsSnapDone(uint64_t /*number*/) const { return true; }
    // The thumbnail of the page started as number, waited for, or a null
    // image.
    virtual QImage TakeSnap(uint64_t /*number*/, const CPage& /*page*/) { return {}; }
    // Forgets every thumbnail started and not taken.
    virtual void DropSnaps() {}
    // Adds the links only the rendered page shows through the walk.
    virtual void AddRenderedLinks(CPage& page, IWalkContext& walk) = 0;
    // The tick (IClock, milliseconds) at which the last download ended.
    virtual uint64_t GetEndOfLastDownload() const = 0;
    // Shows url in the browser pane; without a pane nothing is shown.
    virtual CPageHeaders LoadUrl(const std::string& /*url*/, int /*flags*/) { return {}; }
};

// The one download layer, owned by the application object.
extern CGlobal<IBrowserControl> g_theBrowserControl;

// Removes the page's downloaded body from the run's temporary folder (never
// a local file the page stands for).
void DeleteBodyFile(IBrowserControl& browser, const CPage& page);
