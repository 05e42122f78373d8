#pragma once
// The folders and files that the settings compute at start-up. Folder paths
// end in "/".
#include <array>
#include <string>
#include <vector>

// The program's data root, which holds Graphics/, Help/, Templates/ and the
// other data folders: the executable's folder, else "../share/zelvaro" beside
// it. Tests set another; an empty folder restores the default.
std::string GetDataRoot();
void SetDataRoot(std::string folder);

struct CPrefsFolders {
    std::string program;
    std::string graphics;
    std::string help;
    std::string templates;
    std::string templateMaps;
    std::string templateReports;
    std::string exportMaps;
    std::string schemas;
    std::string rules;
    std::string ruleUpdateFile;
    std::string userSchemas;
    std::string userRules;
    std::string userRuleUpdateFile;
    std::string helpFile;
    std::string welcomePage;
    // The run's temporary folder and its "Thumbnails" folder.
    std::string temp;
    std::string thumbnails;

    // Every path but the run's folders; creates the per-user folders.
    static CPrefsFolders Compute();
};

// Makes the run's temporary folder "<tempRoot>/Zelvaro<pid>/" with mode 0700.
// The system's temporary folder is shared and the name predictable, so a
// folder of that name is used only when it is a real folder of this user
// (emptied first: a crashed run of the same pid left it); anything else
// there gives way, or the run takes a fresh "Zelvaro<pid>-XXXXXX" folder.
// Returns "" when no folder could be made.
std::string MakeRunTempFolder(const std::string& tempRoot, long pid);

// The names of the files ending in ".xsl" or ".xslt" (letter case ignored) in folder,
// sorted without regard to case, so that the style numbers that index the
// list stay the same from run to run. With dropBeta, names holding " Beta."
// are left out.
std::vector<std::string> ListXslFiles(const std::string& folder, bool dropBeta);

// The programs tried for empty "Tool Paths" entries, from a data file of
// lines "<entry> <program>" (entry 0 the HTML editor, 1 the text editor;
// "#" starts a comment), in file order.
std::array<std::vector<std::string>, 2> ReadToolCandidates(const std::string& path);
