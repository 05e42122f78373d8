#pragma once
// The unattended run: update the site file named on the command line, save
// it back to the same path, publish it when asked, then close. Each step
// runs only when the one before it succeeded and no stop signal came.
#include <string>

class CMapCmdLine;

// The steps as the document and the window carry them out; tests fake them.
class IAutomapSteps {
public:
    virtual ~IAutomapSteps() = default;
    virtual bool HasMapAndWindow() const = 0;
    // Whether a stop signal came; a step under way may have failed for it.
    virtual bool IsStopped() const = 0;
    // Whether a publishing site of that name is set up.
    virtual bool CanPublish(const std::string& site) const = 0;
    virtual void RepaintNow() = 0;
    virtual bool Update() = 0;
    virtual bool Save(const std::string& path) = 0;
    virtual bool Publish(const std::string& site) = 0;
    // Closes the main window once the event loop runs.
    virtual void PostClose() = 0;
};

enum class AutomapResult {
    kDone,        // updated, saved (and published); the close is posted
    kNotOpened,   // the site file did not open
    kUnpublished, // no publishing site of the asked name is set up
    kUpdateFailed,
    kSaveFailed,
    kPublishFailed,
    kStopped,          // by a signal, before the site file was saved
    kStoppedAfterSave, // by a signal that came once the site file was saved
};

AutomapResult DoAutomap(IAutomapSteps& steps, const CMapCmdLine& cmdLine);

// The one line an unattended run writes to stderr for a failed step, or
// for a stop by signal.
std::string DescribeAutomapFailure(AutomapResult result, const std::string& siteFile,
                                   const std::string& publishSite = {});

// The line for a run ended by signal; an unattended run says whether the
// site file was saved.
std::string DescribeStop(int signal, bool unattended, bool saved, const std::string& siteFile);
