#pragma once
// The pictures of the tree, the tool bars and the busy icon, drawn here
// rather than shipped as bitmaps. Their users keep what they make.
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace ShellIcons {

// The structure tree's picture by its place in the normal list; overlay
// adds the mark of a page on another site.
QIcon TreeImage(int image, bool overlay);

// The main tool bar's pictures, 16 by 16 each, side by side in this order:
// Back, Forward, Stop, Refresh, Home, New, Check, Open, Save, Print, Go Map,
// Style, Help. With alpha.
QImage ToolBarStrip();
constexpr int kToolBarCell = 16;
// The Go button's picture, 20 by 20.
QImage GoImage();
constexpr int kGoCell = 20;
// The busy icon's frames, 25 by 25 each, one below the other.
QImage BusyStrip();
constexpr int kBusyCell = 25;
constexpr int kBusyFrames = 15;

} // namespace ShellIcons
