#pragma once
// The page of a drawn map: the HTML template around the map's picture and
// a client-side image map whose areas lead from the picture to the pages.
#include "maps/MapPageStream.h"
#include "maps/TemplateFile.h"
#include "platform/gfx/Rect.h"

#include <QPoint>

#include <optional>
#include <span>
#include <string>
#include <string_view>

class CImageMapPage {
public:
    CImageMapPage() = default;
    CImageMapPage(const CImageMapPage&) = delete;
    CImageMapPage& operator=(const CImageMapPage&) = delete;

    // Writes the template's text before its map marker to path and opens
    // the image map. The template is checked before path is touched: none,
    // CTemplateError ERR_TEMPLATE_MISSING; no map marker, ERR_TEMPLATE_SAVE.
    // A page that cannot be written: CWriteError naming path.
    void Open(const std::string& path, const std::string& templatePath);
    bool IsOpen() const { return m_stream.has_value(); }
    const std::string& GetPath() const { return m_path; }

    // One area over r. href is ready for an attribute (MapHref.h); alt is
    // plain text. Nothing when the page is not open or r is empty.
    void AddArea(const gfx::Rect& r, const std::string& href, std::string_view alt);
    // One polygon area through corners, in double-quoted attributes;
    // attributes is markup of the map's own written before the tag's end.
    void AddPolygonArea(std::span<const QPoint> corners, const std::string& href,
                        std::string_view alt, std::string_view attributes);

    // Closes the image map, shows the picture imageFile (a file name beside
    // the page) of width x height with alt, writes extra (markup of the
    // map's own) and the template's text after the marker. A write, flush or
    // close that fails: CWriteError naming the page. Nothing when not open.
    void Close(std::string_view imageFile, std::string_view alt, int width, int height,
               std::string_view extra = {});

private:
    // Runs write on the page; a failure closes the page before it goes on.
    template <class Write>
    void Guarded(Write&& write);

    std::optional<CMapPageStream> m_stream;
    std::string m_path;
    std::optional<CTemplateFile> m_template;
};
