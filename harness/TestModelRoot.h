#pragma once
// A test root over the program's web, for tests and the fuzz target until
// the site map exists.
#include "harness/TestRoot.h"
#include "site/Web.h"

#include <string>
#include <vector>

using CTestModelRoot = CTestRootOf<CWeb, FourCC("TMRt")>;

// Writes web under a test model root to path.
void WriteModelFile(const std::string& path, const CWeb& web);

// Opens a file written by WriteModelFile into web, which keeps its identity;
// on failure web is untouched and the error passes on. classes must hold the
// program's classes and CTestModelRoot.
void OpenModelFile(const CPersistentClasses& classes, std::vector<uint8_t> bytes, CWeb& web);
