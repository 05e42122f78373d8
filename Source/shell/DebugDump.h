#pragma once
// The diagnostic dump: counts and sizes of the model's objects and the
// heap's use, written to the log.
void RunDebugDump();
