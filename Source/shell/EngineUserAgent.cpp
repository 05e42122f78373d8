#include "shell/EngineUserAgent.h"

#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <sys/utsname.h>

// The engine's own form: its platform, then the product tokens of the
// engine and of the Chromium release it is built on.
std::string EngineUserAgent() {
    utsname system{};
    const bool named = ::uname(&system) == 0;
    const std::string platform = std::string("X11; ") + (named ? system.sysname : "Linux") + " " +
                                 (named ? system.machine : "x86_64");
    return "Mozilla/5.0 (" + platform + ") AppleWebKit/537.36 (KHTML, like Gecko) QtWebEngine/" +
           qWebEngineVersion() + " Chrome/" + qWebEngineChromiumVersion() + " Safari/537.36";
}
