#pragma once
// The base of the maps written as text rather than drawn: the list of
// contents, the tree, the table and the MCF table of contents. It holds the
// level limit they share, writes the site file before the map's own files,
// registers a display copy's page for removal, and makes the pieces every
// row of their pages is made of, each escaped for where it goes.
#include "maps/SiteMap.h"

#include <QFont>

#include <string>
#include <string_view>
#include <vector>

class CMapPageStream;
class CTemplateFile;
class CTreePageStruct;

// A page of a listed map and its depth below the map's home page (0).
struct TocMapEntry {
    CPage* page = nullptr;
    int level = 0;
};

class CTextMap : public CSiteMap {
public:
    // The map's stored form: the base, then the level limit.
    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;

    // Writes the site file and paths through the base, then with kSavePages
    // the map's own files. Failures pass on after the trace line.
    void Save(const std::string& path, int flags, int depth) override;

    // Levels below this one are listed: 13, one more when the home page
    // links to one page only.
    int GetLevelLimit() const { return m_levelLimit; }

protected:
    // A null style: the reader's object, whose limit comes from the file.
    explicit CTextMap(std::unique_ptr<CMapStyle> style);

    // The class name the trace lines give.
    virtual const char* TraceName() const = 0;
    // Writes the map's files beside the map page.
    virtual void WritePages(int flags) = 0;

    // With kSaveTemporary, a file of a display copy outside the run's
    // folder is registered for removal at exit.
    static void RegisterDisplayFile(const std::string& path, int flags);

    // Whether a walk at level may go down to level + 1.
    bool MayDescend(int level) const;
    // The pages under node in tree order with their levels, node first;
    // entries of pages without a node are left out.
    void Collect(CPage* page, int level, std::vector<TocMapEntry>& entries) const;

    // The style's template, checked to hold a map marker. Failure:
    // CTemplateError.
    CTemplateFile OpenTemplate() const;
    static void WriteHeader(const CTemplateFile& page, CMapPageStream& out);
    static void WriteFooter(const CTemplateFile& page, CMapPageStream& out);

    // Pieces of a row. The link address, safe in either kind of quoted
    // attribute and in XML; the label as text; both as the style asks.
    std::string PageHref(const CPage* page) const;
    std::string PageLabel(const CPage* page) const;
    // Whether the page gets the what's-new icon.
    bool ShowsAsNew(const CPage& page) const;
    // The icon's <img> tag, its file name as a relative URL, and the
    // icon's file beside the map page.
    std::string NewIconTag() const;
    std::string NewIconSource() const;
    void SaveNewIconFile() const;
    // The single-quoted style attribute giving the map font at pointSize.
    std::string FontStyleAttribute(int pointSize) const;
    // The underlined 10-pixel sans-serif font of the table and MCF previews.
    static QFont UnderlinedPreviewFont();

    int m_levelLimit = 0;
};
