#pragma once
// Whole-folder file operations. Results are Win32-compatible codes (0 for
// success).
#include <cstdint>
#include <string>

// Creates target and copies every regular file of source into it,
// replacing files of the same name (links and sub-folders are skipped).
// With move set each copied source file is deleted. Returns 0 or the code
// of the last failure; the files that could be copied are copied.
uint32_t CopyFolderFiles(const std::string& target, const std::string& source, bool move);

// Deletes everything inside folder without following links. Refuses an
// empty, relative or root path and a folder that is itself a link.
uint32_t DeleteFolderContents(const std::string& folder);

// Creates folder (an existing one will do) and copies the files of the
// template folder into it; true when the folder exists afterwards.
bool CreateFolderFromTemplate(const std::string& folder, const std::string& templateFolder);
