// Where a page's own picture file lies, and reading it.
#include "foundation/BitmapFile.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "site/model/ICurrentMap.h"
#include "site/model/Page.h"

// With a current map, the map decides the path; otherwise it is the preferences' thumbnails folder
// plus "<id>.gif".
std::string CPage::GetPicturePath() const {
    if (g_theCurrentMap)
        return g_theCurrentMap->GetThumbnailPath(*this);
    return g_thePrefs->GetThumbnailsFolder() + GetPictureFileName();
}

// A CError from loading is logged with its code and gives a null QImage, which SetPicture treats
// as no picture.
QImage CPage::ReadPictureFile() const {
    const std::string path = GetPicturePath();
    try {
        CBitmapFile file;
        file.Load(path);
        return file.GetBitmap();
    } catch (const CError& error) {
        g_theLog.Printf(LOG_ERROR, "CPage::ReloadBitmap cannot read %s (%u)\n", path.c_str(),
                        error.GetCode());
        return {};
    }
}
