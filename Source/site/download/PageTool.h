#pragma once
// Running one of the external tools (editor, source viewer) on a page.
#include <string>

class CPage;

// Fetches a page that is not a local file again and starts the tool on its
// local file. A fetch that ends with neither 200 nor a redirection (304
// excluded) throws CFileNotFoundError; a tool that cannot start throws its
// error. The caller holds the busy state and reports the error.
void LaunchTool(CPage& page, const std::string& toolPath);
