#pragma once
// The scripts that give the program's own pages window.zelvaro (also
// window.external). The channel lives in a script world of its own in the
// main frame only, where neither the page's frames nor any page script can
// reach it; the page's side posts calls to it as DOM events carrying JSON,
// and each method answers a promise. Pages wait for the "zelvaroready"
// event before calling; on any other page the event never comes.
#include <QString>

// For the program's own world: the web channel's client and the bridge.
QString PageMethodsBridgeScript();
// For the page's world: window.zelvaro, once the bridge is connected.
QString PageMethodsPageScript();
