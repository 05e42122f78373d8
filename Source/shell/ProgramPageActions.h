#pragma once
// What the program's own pages may ask of the window they are shown in:
// help, printing, a new map and the task list's calls to the scheduler.
#include <string>

class CMainFrame;
class CMapDoc;

// Gives the frame's browser pane (when it has one) its page methods.
void ConnectProgramPageMethods(CMainFrame& frame, CMapDoc& doc, const std::string& supportInfo);
