#pragma once
// The user agent text the browser engine sends, known without starting the
// engine: downloads that present themselves as the browser (UserAgent 0)
// use it even in runs that never show a page.
#include <string>

std::string EngineUserAgent();
