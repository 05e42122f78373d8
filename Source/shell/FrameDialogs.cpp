/*
 * Defines the slot the dialogs library fills with its frame dialogs.
 */
#include "shell/FrameDialogs.h"

CGlobal<IFrameDialogs> g_frameDialogs;
