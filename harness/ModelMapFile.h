#pragma once
// Site files of a model alone, rooted in a map of the tests' map kind A, for
// tests and benchmarks of the model's persistence.
#include "harness/TestMapKind.h"
#include "site/store/PersistentClasses.h"

#include <string>
#include <vector>

class CWeb;

inline constexpr uint32_t kTestMapRootTag = CTestMapA::kClassId;

// Writes web under a map of kind A to path, as the program writes a site file.
void WriteModelFile(const std::string& path, const CWeb& web);

// Opens a file written by WriteModelFile into web, which keeps its identity;
// on failure web is untouched and the error passes on. classes must hold the
// program's classes and the test kinds (RegisterTestMapKinds).
void OpenModelFile(const CPersistentClasses& classes, std::vector<uint8_t> bytes, CWeb& web);
