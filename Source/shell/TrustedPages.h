#pragma once
// Which pages may call into the program (the page methods of the browser
// pane): only the program's own local pages. Crawled pages, remote pages and
// anything else the pane shows never may, and neither may a local page that
// reaches a trusted folder only through ".." or a symbolic link.
#include <string>
#include <vector>

class QUrl;

struct TrustedRoots {
    std::vector<std::string> folders; // a page anywhere below one is trusted
    std::vector<std::string> files;   // these pages themselves
};

// A file URL without a host whose canonical path (symbolic links and ".."
// resolved; the file must exist) lies in one of the roots' canonical
// folders or is one of their canonical files.
bool IsTrustedPageUrl(const QUrl& url, const TrustedRoots& roots);

// The program's own pages now: the Help folder, the run's map display folder
// (its temporary folder's "Zelvaro" folder), the task list in the temporary
// folder and the folder of the current map's page. Never the temporary
// folder itself: crawled bodies are downloaded into it.
TrustedRoots CurrentTrustedRoots();
bool IsTrustedPageUrl(const QUrl& url);
