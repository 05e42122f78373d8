/*
 * Defines the global that the dialogs layer fills with the print commands.
 */
#include "shell/PrintCommands.h"

CGlobal<IPrintCommands> g_printCommands;
