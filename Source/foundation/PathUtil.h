#pragma once
// Splitting and joining file paths ("/" separators).
#include <string>
#include <string_view>

// The path with the extension of its last component replaced (or added);
// a missing "." in front of extension is supplied. "x.tar.gz" keeps ".tar".
std::string ReplaceExtension(std::string_view path, std::string_view extension);

// The last component: name and extension.
std::string GetFileNameOfPath(std::string_view path);

// Everything up to and including the last "/"; "" for a bare name.
std::string GetFolderOfPath(std::string_view path);
