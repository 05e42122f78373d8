#pragma once
// The installation check of start-up: enough memory, and the data folders
// and files the program cannot run without.
#include <cstdint>
#include <functional>
#include <string>

class CPrefs;

// 0 when path is a folder (folder) or a file (!folder) that can be read,
// else ERR_FOLDER_MISSING or ERR_FILE_MISSING.
uint32_t CheckPathExists(const std::string& path, bool folder);

struct InstallationProblem {
    uint32_t code = 0; // 0: none
    std::string path;  // the "%1" of its message
};

// The first failing check, in order: memory (memoryCheck, InFlightCheck's
// start-up mode in the program), the Graphics folder with Logo.bmp and
// Icon.bmp, the Templates folder with a valid Template.htm, the Help folder
// with the welcome page and the help file.
InstallationProblem FindInstallationProblem(const CPrefs& prefs,
                                            const std::function<uint32_t()>& memoryCheck);

// Shows the first problem's message with its path and returns the problem
// (code 0 when there is none).
InstallationProblem CheckInstallation(const CPrefs& prefs);
