#pragma once
// The program's name and version as it writes them into generated files.
#include <string>

// The application name ("Zelvaro").
std::string GetProductName();

// The application name, a blank and the product version ("Zelvaro 4.0.1").
std::string GetProductTitle();
