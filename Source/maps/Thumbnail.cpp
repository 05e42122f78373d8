#include "maps/Thumbnail.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/PictureUtil.h"

void CThumbnail::Create() {
    if (!m_image.Create())
        throw CMemFullError::GetSafeError(ERR_HERE);
}

QImage CThumbnail::RenderPage(const std::string& url) {
    try {
        if (!m_image.IsCreated())
            return {};
        m_image.Load(url, kRenderSize.width(), kRenderSize.height());
        const QImage picture = m_image.Render(m_pictureSize.width(), m_pictureSize.height());
        if (picture.isNull())
            return {};
        return ConvertBitmap(picture, 8, m_pictureSize);
    } catch (const CError& error) {
        g_theLog.Printf(LOG_ERROR, "CThumbnail::RenderPage %s failed %u\n", url.c_str(),
                        error.GetCode());
    } catch (const std::exception& error) {
        g_theLog.Printf(LOG_ERROR, "CThumbnail::RenderPage %s failed: %s\n", url.c_str(),
                        error.what());
    }
    return {};
}
