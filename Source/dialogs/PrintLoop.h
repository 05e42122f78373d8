#pragma once
// The print loop every map is printed and previewed through: the busy
// state and progress of the job, the page header and footer from the page
// setup's fields, the page range, and each page handed to the root map in
// the part of the sheet the header and footer leave.
#include <ctime>
#include <functional>

class CSiteMap;
class IPrintTarget;
struct CPrintInfo;

struct PrintLoopOptions {
    // The time date fields show; none: now.
    std::function<std::time_t()> clock;
    // After each page: the page printed, the first and the last page of the job.
    std::function<void(int page, int first, int last)> pageDone;
};

// Where a header or footer text of textWidth starts on a sheet pageWidth
// wide: position 0 at the left margin, 1 centred, 2 at the right margin.
int HeaderFieldX(int position, int textWidth, int pageWidth);

// Prints info's range of the root map's pages on target (info.preview: a
// preview, which leaves the status bar alone). info comes from the map's
// PreparePrinting; the range is clamped to the pages the map lays out.
// Refuses (false, nothing printed) unless the program is idle, and with a
// message when the header and footer leave no room for a line of the map.
// The map's errors pass on after the job has ended.
bool RunPrintLoop(CSiteMap& root, IPrintTarget& target, CPrintInfo& info,
                  const PrintLoopOptions& options = {});
