#pragma once
// The model's invariants, checked by the tests and the site-file fuzz targets:
// registry keys, links and their owners and pages, sites and their pages,
// tree shape.
#include <string>
#include <vector>

class CWeb;

// One line for each broken invariant; empty when the model is sound.
std::vector<std::string> CheckModelInvariants(const CWeb& web);

// The part every read of a site file must pass: each link owned once, and a
// page's in-links and issue referrers only links that live as long as the
// reference does.
std::vector<std::string> CheckLinkOwnership(const CWeb& web);
