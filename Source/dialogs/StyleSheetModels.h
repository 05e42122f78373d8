#pragma once
// What the panes of the Map Style dialog show and store, without a widget:
// the net map's colour rows and their user colours, the isometric shadow
// slider and the controls an XSL template's parameters get.
#include "maps/NetMapStyle.h"
#include "maps/XmlMapParam.h"

class CPrefs;

// The net pane's colour combos: seven named schemes, then "Custom...".
inline constexpr int kNetNamedColors = 7;
inline constexpr int kNetCustomItem = 7;
// The combo item for a row's stored scheme: user schemes show "Custom...".
int NetColorItem(int scheme);
// The user scheme of a row of buttons (0 large, 1 column, 2 small): 7 to 9.
int NetCustomScheme(int row);
// A button scheme made from one face colour: light and shadow 51 lighter
// and darker in each channel (kept in 0 to 255), text white on a dark face
// (red + 2 x green + blue below 512), else black.
CNetMapStyle::ColorScheme MakeButtonScheme(gfx::Rgb face);
// Keeps a user scheme (7 to 10) in the CustomColors setting, where the map
// finds it: light, face, shadow and text of its row.
void StoreUserScheme(CPrefs& prefs, int scheme, const CNetMapStyle::ColorScheme& colors);

// The isometric shadow slider shows the number of floor layers.
inline int IsoShadowToSlider(int shadow) { return shadow + 1; }
inline int IsoSliderToShadow(int position) { return position - 1; }

// The XSL pane shows the first five parameters of a style.
inline constexpr int kXslPaneParams = 5;
enum class XslControl { kHidden, kSlider, kCheckbox };
XslControl XslControlOf(const CXmlMapParam& param);
