/*
 * Holds the main frame's status interface in one pointer, null until it is set.
 */
#include "shell/StatusFrame.h"

namespace {
IStatusFrame* g_statusFrame = nullptr;
}

IStatusFrame* StatusFrame() { return g_statusFrame; }

void SetStatusFrame(IStatusFrame* frame) { g_statusFrame = frame; }
