#pragma once
// What the problem list shows, built from the model without a widget: the
// problem pages grouped under their status, each with the page that linked
// to it and, for markup errors, the error lines.
#include <string>
#include <vector>

class CPage;
class CWeb;

// Pictures of the problem list by their place in its strip. Group items
// show the page-status table's icon number, which shares this numbering.
enum ErrListImage : int {
    kErrImagePage = 0,
    kErrImageNoProblems = 1,
    kErrImageReferrer = 2,
    kErrImageMarkupLine = 3,
    kErrImageUnlisted = 4, // a failed status the table does not list
    kErrImageCount = 10,
};

struct ErrListItem {
    std::string text;
    int image = kErrImagePage;
    CPage* page = nullptr; // what Open, Edit and View Source act on
    bool group = false;    // shown bold and expanded
    std::vector<ErrListItem> children;
};

// Every page of the web that is in the page tree and failed, in stored
// order, under one group per status; "No problems were found." when none.
std::vector<ErrListItem> FillSiteProblems(const CWeb& web);
// The page under its status, or "No problems were found." when it answered.
std::vector<ErrListItem> FillPageProblems(CPage& page);

// Open shows pages that answered; Edit and View Source (tool 0 and 1 of the
// Tool Paths) need a configured tool and a page that is no 4xx or 5xx.
bool CanOpenProblemPage(const CPage* page);
bool CanRunToolOnProblemPage(const CPage* page, int tool);
