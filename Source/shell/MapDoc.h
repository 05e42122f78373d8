#pragma once
// The program's one document: whether a map has been built, its title,
// path and modified flag, and the commands that crawl, open and save. The
// current map and the model are global objects; the document reaches the
// map through IDocumentMaps.
#include "shell/DocumentMaps.h"
#include "site/model/Web.h"

#include <string>

class CRecentFileList;
class QWidget;

// Command ids of the document.
enum : unsigned {
    ID_FILE_NEW = 57600,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_MAP_STYLE = 32785,
    ID_MAP_UPDATE = 32815,
    ID_FIND_PAGE = 32902,
    ID_MAP_PROPERTIES = 32819,
    ID_FILE_EXPORT = 32833,
    ID_FILE_PUBLISH = 32837,
    ID_VIEW_SCHEDULE = 32879,
};

// What the document's enable rules look at.
struct DocCommandContext {
    int state = 0;
    bool built = false;
    bool map = false;
    TraverseMode mode = kModeNone;
    bool address = false; // the browser pane has an address
};

// Whether a command of the document is enabled; false for other ids.
bool IsDocCommandEnabled(unsigned id, const DocCommandContext& context);

// The name Save As proposes: the file name of the document's path, else the
// home page's title without control characters; either without its
// extension, the characters " * / : < > ? \ | made blanks, trimmed, and
// ".site" added ("Untitled.site" when nothing is left).
std::string ProposeSaveName(const std::string& documentPath, const std::string& homeTitle);

// The typed text made an address (a scheme guessed, a path made a file
// address); empty when it cannot be one.
std::string CompleteAddress(const std::string& typed);

class CMapDoc {
public:
    CMapDoc(IDocumentMaps& maps, CRecentFileList* recentFiles);

    // Crawls address (or, without one, what the pane shows) as kind; true
    // when the crawl succeeded.
    bool Build(const std::string* address, CrawlKind kind);
    // Crawls the current site again from its home page; true when the crawl
    // succeeded. Its errors are only logged (the crawl reported them).
    bool Update(CrawlKind kind);

    bool OnNewDocument();
    // The save question, then a new map of address; false when cancelled.
    bool NewMap(const std::string& address);
    bool OnOpenDocument(const std::string& path);
    bool OnSaveDocument(const std::string& path);
    // The save question; false when the user cancels or the save fails.
    bool SaveModified();
    bool SaveAs();

    bool IsModified() const { return m_modified; }
    // Saves the restart state first.
    void SetModifiedFlag(bool modified);
    void SaveRestartState();
    void RestoreRestartState();

    // Whether the browser pane shows a page of the current map.
    bool IsMapShownInBrowser() const;
    // Loads the address bar's text into the pane when the user edited it.
    void NavigateToAddress();

    bool IsBuilt() const { return m_built; }
    const std::string& GetTitle() const { return m_title; }
    const std::string& GetPathName() const { return m_path; }
    void SetPathName(const std::string& path);
    DocCommandContext GetCommandContext() const;
    IDocumentMaps& GetMaps() const { return m_maps; }
    // The window that owns the document's dialogs.
    void SetOwnerWindow(QWidget* owner) { m_owner = owner; }

private:
    IDocumentMaps& m_maps;
    CRecentFileList* m_recentFiles;
    QWidget* m_owner = nullptr;
    std::string m_title;
    std::string m_path;
    bool m_modified = false;
    bool m_built = false;
};
