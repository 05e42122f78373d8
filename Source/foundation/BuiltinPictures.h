#pragma once
// The pictures built into the program: page placeholders, document-type
// pictures, wireframe page pictures, the map icon strips, the tree-row
// icons and the export toggles. They are drawn by code, so they need no data files.
#include <QImage>

#include <string>

enum BitmapResourceId : unsigned {
    IDB_WIREFRAME_1 = 50015, // to IDB_WIREFRAME_5 = 50019
    IDB_WIREFRAME_5 = 50019,
    IDB_STATUS_UNKNOWN = 50020,    // question mark
    IDB_STATUS_NOT_FOUND = 50021,  // cross
    IDB_STATUS_TIMEOUT = 50022,    // clock
    IDB_STATUS_HTML_ERROR = 50023, // flag
    IDB_STATUS_AUTH = 50024,       // key
    IDB_STATUS_HTTP = 50025,       // the letters HTTP on a page
    IDB_STATUS_NO_SERVER = 50026,  // crossed-out server
    IDB_DOC_PDF = 50027,
    IDB_MAP_ICONS_16 = 50029, // two 16 x 16 icons: sub-map, back to the main map
    IDB_MAP_ICONS_25 = 50030, // five 25 x 16 what's-new markers (0 is blank)
    IDB_EXPORT_SHOW = 50031,
    IDB_EXPORT_HIDE = 50032,
    IDB_TREE_ICONS = 50033, // six 10 x 10 tree-row icons on magenta (the mask)
    IDB_MAP_MARK = 50034,   // beside an XSL map's page: a home page above three pages
    IDB_DOC_WORD = 50066,
    IDB_DOC_SPREADSHEET = 50067,
    IDB_DOC_PRESENTATION = 50068,
};

// Page pictures and placeholders are 60 x 44.
constexpr int kPagePictureWidth = 60;
constexpr int kPagePictureHeight = 44;

// The built-in picture of a resource id as an 8-bit picture with the fixed
// palette; a null image when the program has none of that id.
QImage LoadBitmapResource(unsigned id);

// The placeholder picture that stands for a page whose status has this
// icon number (the icon column of the page-status table).
unsigned GetStatusBitmapId(int iconNumber);

// Document types drawn with their own picture instead of a thumbnail.
struct MimeBitmapInfo {
    const char* mimeType;
    unsigned bitmapId;
};
inline constexpr MimeBitmapInfo g_mimeBitmaps[] = {
    {"application/pdf", IDB_DOC_PDF},
    {"application/msword", IDB_DOC_WORD},
    {"application/vnd.ms-excel", IDB_DOC_SPREADSHEET},
    {"application/vnd.ms-powerpoint", IDB_DOC_PRESENTATION},
};

// The file name (without ".gif") of a document type's picture: the MIME
// type with its first "/" replaced by "_" ("application_pdf").
std::string GetMimeBitmapName(const std::string& mimeType);
