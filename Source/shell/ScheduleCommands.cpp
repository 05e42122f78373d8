/*
 * Defines the one global slot the scheduler is installed into.
 */
#include "shell/ScheduleCommands.h"

CGlobal<IScheduleCommands> g_scheduleCommands;
