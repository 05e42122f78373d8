#pragma once
// The Export command: asks for a file and a format, writes the current map
// to it and shows the folder of the exported file in the browser pane.
class QWidget;

void RunExportCommand(QWidget* owner);
