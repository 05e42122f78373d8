#pragma once
// A script to check: its structure and syntax errors go into the page
// document through the checker.
#include <cstdio>
#include <string>

class IDocumentNodes;

class CJavaScript {
public:
    // name (the page's URL) is for the log; file is open for reading.
    CJavaScript(std::string name, std::FILE* file, IDocumentNodes* checker);

    // Parses the whole script. Errors are logged, never thrown: a script
    // that cannot be read ends where the reading failed.
    void Parse();

private:
    std::string m_name;
    std::FILE* m_file;
    IDocumentNodes* m_checker;
};
