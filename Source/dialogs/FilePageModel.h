#pragma once
// What a page's General tab shows and lets the user change, read from the
// model without a widget.
#include "foundation/PagePictures.h"
#include "shell/PropertyCommands.h"

#include <string>

class CPage;

struct FilePageValues {
    PageEdits edits; // the fields the user can change, as the page holds them
    std::string originalUrl;
    std::string status;
    std::string expires;
    std::string modified;
    PagePictureChoices pictures;
    int childPages = 0;
};

// Reads the page (its pictures through the program's web, when there is one).
FilePageValues LoadFilePage(CPage& page);
