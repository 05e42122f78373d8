#pragma once
// The model's invariants, checked by the tests and the site-file fuzz target:
// registry keys, links and their pages, sites and their pages, tree shape.
#include <string>
#include <vector>

class CWeb;

// One line for each broken invariant; empty when the model is sound.
std::vector<std::string> CheckModelInvariants(const CWeb& web);
