#pragma once
// The six page pictures the drawn maps can show for a page: its own
// captured image (or a placeholder) and five wireframe drawings, loaded once
// at start-up from the Graphics folder where the user put files there, else
// built in.
#include "foundation/Global.h"

#include <QImage>

#include <array>
#include <string>
#include <vector>

struct PagePictureInfo {
    int picture;     // -1 ends the table
    unsigned nameId; // string table
    unsigned bitmapId;
};
// Picture 0 "Image of this page", then "Wireframe 1" to "Wireframe 5".
extern const PagePictureInfo g_pagePictureTable[];
constexpr int kPagePictureCount = 6;

// One entry of a page-picture chooser: what it shows and the picture number
// it stands for.
struct PagePictureChoice {
    QImage image;
    std::string label;
    int picture = 0;
};
struct PagePictureChoices {
    std::vector<PagePictureChoice> items;
    int current = -1; // the entry of the selected picture; -1 none
};

class CPagePictures {
public:
    // Picture i comes from graphicsFolder/"thumb<i>.bmp" when that file can
    // be read (fitted to 60 x 44 when it has another size), else it is built
    // in; a picture with neither: CResourceError.
    void LoadPagePictures(const std::string& graphicsFolder);
    void FreePagePictures();

    // The picture as the maps draw it: 8 bits with the fixed palette; null
    // before loading or for a number outside 0 to 5.
    const QImage& GetBitmap(int picture) const;
    // The picture as a chooser shows it: magenta (0xFF00FF) is transparent.
    const QImage& GetListImage(int picture) const;
    // Puts another image, such as a page's own picture, into the chooser's
    // list; it is shown as it is, without transparency.
    void SetListImage(int picture, const QImage& image);
    // The chooser's entries: "Image of this page" (showing pageBitmap) only
    // for a page with a picture of its own, then the five wireframes.
    PagePictureChoices FillPagePictureCombo(const QImage* pageBitmap, int selected);

private:
    std::array<QImage, kPagePictureCount> m_bitmaps;
    std::array<QImage, kPagePictureCount> m_listImages;
};

extern CGlobal<CPagePictures> g_pagePictures;
