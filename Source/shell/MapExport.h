#pragma once
// Export of the current map: as HTML pages, as a PNG picture or through an
// XSL export template of "Exports/Maps" (named "<Name>.<ext>.xsl").
#include <string>
#include <vector>

class CSiteMap;

// Filter indexes of the export dialog (1-based, as the dialog keeps them).
enum : int { kExportHtml = 1, kExportImage = 2, kExportFirstTemplate = 3 };

// "HTML (*.htm)|*.htm*|Image (*.png)|*.png*|", then "<Name> (*.<ext>)|*.<ext>|"
// for each template in order, then a final "|".
std::string BuildExportFilter(const std::vector<std::string>& templates);
// The suffix a name typed without one gets for the filter at index ("htm",
// "png" or the template's format); empty for an index beyond the list.
std::string GetExportSuffix(int filterIndex, const std::vector<std::string>& templates);
// Dots doubled where the file's name meets its extension ("out..htm") become
// one; folder names are left as they are.
std::string FixExportPath(const std::string& path);

// Writes the map to path in the format of filterIndex. Failures: CWarning
// ERR_STYLE_NOT_IMAGE for a picture of a map that draws none, CMsgError for
// an index beyond the list, the save's and the transform's CErrors.
void ExportMap(CSiteMap& map, const std::string& path, int filterIndex,
               const std::vector<std::string>& templates, const std::string& templateFolder,
               const std::string& tempFolder);

// Writes the map's XML site map to a unique file in tempFolder, transforms
// it with the template into dest and removes it, whether or not the
// transform succeeded. A failed transform leaves no dest either.
void XslExport(CSiteMap& map, const std::string& dest, const std::string& templatePath,
               const std::string& tempFolder);
