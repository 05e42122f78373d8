#pragma once
// The browser pane's decisions that need no engine: the texts its events
// put in the status bar, when a shown document is a feed, the zoom steps
// and the codes a wait for the pane ends with.
#include <string>
#include <string_view>
#include <vector>

// The status text a page reports, as the message pane shows it: while
// crawling an empty text says the page is opening and "Done" (any letter
// case) that it is being checked.
std::string PaneStatusText(const std::string& text, bool crawling);

// The load progress as text: -1 (no load) gives idleText while crawling and
// "Done" otherwise; a known maximum a percentage, else the bytes loaded.
// At most 255 characters.
std::string PaneProgressText(int progress, int maximum, bool crawling, const std::string& idleText);

// The closing tags that mark a feed, looked for in the shown document's
// markup exactly (letter case counts).
const std::vector<std::string>& FeedClosingTags();
// Whether a document the pane completed is a feed to render: one of the
// closing tags found after the markup's first character (tagPositions: the
// first position of each tag, -1 when missing), or one of the XML content
// types (exact).
bool IsFeedDocument(const std::vector<int>& tagPositions, std::string_view mimeType);

// Zoom percentages: steps of 10 within what the engine can show.
constexpr int kZoomNormal = 100;
constexpr int kZoomStep = 10;
constexpr int kZoomMin = 25;
constexpr int kZoomMax = 500;
int StepZoom(int percent, int steps);

// How a wait for the pane ended, and the code the pane's WaitBusy returns:
// 0 completed; a time-out or a stop 258 while crawling, 128 otherwise
// (exiting included: it is no success).
enum class PaneWait { kCompleted, kTimedOut, kStopped };
enum : int { kWaitCompleted = 0, kWaitAbandoned = 128, kWaitTimeout = 258 };
int WaitBusyCode(PaneWait end, bool crawling);
