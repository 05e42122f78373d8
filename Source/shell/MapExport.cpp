/*
 * Exports a site map in the format the export dialog's filter index selects. HTML pages and a PNG
 * picture come from the map's own Save with export flags; any other index applies an XSL template
 * to the map's XML. BuildExportFilter, GetExportSuffix and ExportMap read the template list in the
 * same order, so index kExportFirstTemplate + n means templates[n] in all three. XslExport writes
 * the XML to a temporary file that a scoped guard removes on every exit, loads it back and
 * transforms it with the stylesheet.
 */
#include "shell/MapExport.h"

#include "foundation/Error.h"
#include "foundation/Progress.h"
#include "foundation/XmlDoc.h"
#include "maps/MapSaveFlags.h"
#include "maps/SiteMap.h"
#include "maps/XslMapTemplate.h"
#include "platform/SystemError.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

namespace {

constexpr int kExportFlag = 0x8000; // marks the save as the export command's

struct TemplateName {
    std::string name;
    std::string format;
};

// "Report.csv.xsl": Report and csv; "Report.xsl": Report and xsl.
TemplateName SplitTemplateName(const std::string& file) {
    // The name is the text before the first dot and the format the text between the first and
    // second dot: "A.b.c.xsl" gives A and b, and a file without a dot gives an empty format.
    const size_t first = file.find('.');
    if (first == std::string::npos)
        return {file, {}};
    const size_t second = file.find('.', first + 1);
    return {file.substr(0, first),
            file.substr(first + 1,
                        second == std::string::npos ? std::string::npos : second - first - 1)};
}

// Removes the file it names when it goes out of scope.
class TempFile {
public:
    explicit TempFile(const std::string& folder) {
        std::string pattern = folder + "/export-XXXXXX.tmp.xml";
        // mkstemps keeps the last 8 characters, the ".tmp.xml" suffix, and replaces the six X's.
        // The descriptor is closed at once because only the reserved name is used.
        const int fd = ::mkstemps(pattern.data(), 8);
        if (fd < 0)
            throw CWriteError(sys::Win32CodeFromErrno(errno), pattern, ERR_HERE);
        ::close(fd);
        m_path = pattern;
    }
    ~TempFile() {
        std::error_code ignored;
        // Removal errors are ignored, so unwinding from a failed transform cannot throw again.
        std::filesystem::remove(m_path, ignored);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace

std::string BuildExportFilter(const std::vector<std::string>& templates) {
    std::string filter = "HTML (*.htm)|*.htm*|Image (*.png)|*.png*|";
    for (const std::string& file : templates) {
        const TemplateName name = SplitTemplateName(file);
        filter += name.name + " (*." + name.format + ")|*." + name.format + "|";
    }
    return filter + "|";
}

std::string GetExportSuffix(int filterIndex, const std::vector<std::string>& templates) {
    if (filterIndex == kExportHtml)
        return "htm";
    if (filterIndex == kExportImage)
        return "png";
    // An index below kExportFirstTemplate wraps to a huge value when cast; the explicit comparison
    // rejects it either way.
    const size_t entry = static_cast<size_t>(filterIndex - kExportFirstTemplate);
    if (filterIndex < kExportFirstTemplate || entry >= templates.size())
        return {};
    return SplitTemplateName(templates[entry]).format;
}

std::string FixExportPath(const std::string& path) {
    // Without a slash, find_last_of returns npos and npos + 1 is 0, so a bare name starts at 0.
    // Example: "/out/report...htm" walks back over the dots to "/out/report" and gives
    // "/out/report.htm".
    const size_t nameStart = path.find_last_of('/') + 1;
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        return path;
    size_t runStart = dot;
    while (runStart > nameStart && path[runStart - 1] == '.')
        --runStart;
    // A name that is only dots stays as it is.
    if (runStart == nameStart)
        return path;
    return path.substr(0, runStart) + path.substr(dot);
}

void ExportMap(CSiteMap& map, const std::string& path, int filterIndex,
               const std::vector<std::string>& templates, const std::string& templateFolder,
               const std::string& tempFolder) {
    if (filterIndex == kExportHtml) {
        // Picture copies are added only for maps that export thumbnails.
        const int thumbs = map.ExportsThumbnails() ? kSaveCopyPictures : 0;
        map.Save(path, kExportFlag | kSaveExport | kSavePictures | kSavePages | thumbs, 0);
        return;
    }
    if (filterIndex == kExportImage) {
        if (!map.CanSaveAsImage())
            throw CWarning(ERR_STYLE_NOT_IMAGE, ERR_HERE);
        map.Save(path, kExportFlag | kSaveExport | kSavePictures, 0);
        return;
    }
    const size_t entry = static_cast<size_t>(filterIndex - kExportFirstTemplate);
    if (filterIndex < kExportFirstTemplate || entry >= templates.size())
        throw CMsgError(ERR_INTERNAL, "There is no export format " + std::to_string(filterIndex),
                        ERR_HERE);
    XslExport(map, path, templateFolder + templates[entry], tempFolder);
}

void XslExport(CSiteMap& map, const std::string& dest, const std::string& templatePath,
               const std::string& tempFolder) {
    SetProgressRange(0, 10);
    const TempFile xmlFile(tempFolder);
    CXmlDoc stylesheet;
    stylesheet.Load(templatePath);
    // The stylesheet is loaded before the map is written because its flags decide what WriteXml
    // puts into the XML.
    const int flags = GetXslExportFlags(stylesheet);
    stylesheet.SetXslNamespace();
    SetProgressRange(30, 100);
    map.WriteXml(xmlFile.Path(), flags);
    SetProgress(20);
    CXmlDoc xml;
    xml.Load(xmlFile.Path());
    SetProgress(40);
    CXmlDoc::TransformToFile(dest, stylesheet, xml);
    SetProgress(100);
}
