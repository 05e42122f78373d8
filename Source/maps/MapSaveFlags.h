#pragma once
// What a map's Save writes and how; callers combine these bits.
enum MapSaveFlags : int {
    kSavePages = 0x1,         // the map's HTML page(s)
    kSavePictures = 0x2,      // the map's picture or support files
    kSaveSiteFile = 0x8,      // the site file
    kSaveFolderForm = 0x10,   // pages in a folder named after the site file, main page "map.htm"
    kSaveCopyPictures = 0x20, // page pictures into the map's thumbnails folder
    kSaveTemporary = 0x100,   // a display copy: pictures referenced where they lie
    kSavePreview = 0x200,
    kSaveExport = 0x400, // pictures copied into the export's own thumbnails folder
};
