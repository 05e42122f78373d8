#pragma once
// The program's command line. A switch is one of the names below after "/",
// "-" or "--", in any letter case; every other argument is a plain
// parameter, so absolute paths ("/home/u/a.site") are never switches.
//   [FILE] [/AUTOMAP [/PUBLISH NAME]] [/Restart] [/UnitTest] [/TestSuite] [/LOG]
#include <string>
#include <vector>

class CMapCmdLine {
public:
    // Parses the arguments after the program's name. A relative path is
    // made absolute against startupDir (the folder the program was started
    // in) when it names an existing file or a site file.
    void Parse(const std::vector<std::string>& args, const std::string& startupDir);

    // Unattended: "/AUTOMAP" without "UnitTest" or "TestSuite". Only then do
    // reports answer OK and dialogs Cancel by themselves.
    bool IsUnattended() const { return m_bAutomap && !m_bUnitTest && !m_bTestSuite; }
    // What keeps an unattended run from starting (exit status 2), or empty.
    std::string GetUnattendedProblem() const;

    bool m_bAutomap = false;
    bool m_bPublish = false;
    bool m_bUnitTest = false;
    bool m_bTestSuite = false;
    bool m_bRestart = false;
    bool m_bLog = false;
    // The plain parameter after "/PUBLISH"; it is not also the file name.
    std::string m_strPublishSite;
    // The first other plain parameter.
    std::string m_strFileName;
    // Plain parameters after the file name, which nothing uses.
    std::vector<std::string> m_extraParams;

    // The switch named by arg without its prefix ("automap"), lower case;
    // empty when arg is no switch of the program.
    static std::string SwitchName(const std::string& arg);
    // Whether the arguments ask for an unattended run, before anything is
    // built (the launcher chooses the display platform by it).
    static bool AsksForUnattendedRun(const std::vector<std::string>& args);

private:
    void ParseParam(const std::string& param, bool isSwitch);
};

// Whether an extension (".site", ".SIT") is one of a site file.
bool IsSiteFileExtension(const std::string& path);
