#include "maps/TreeMapScript.h"

// Closing tags are written "<\/a>" so that no end tag stands inside the
// script block; labels and addresses arrive escaped for HTML and then for
// a JavaScript string.
const std::string_view kTreeMapScript = R"js(var g_rows = new Array();

function TreeConfig()
{
    var agent = navigator.userAgent;
    this.bMac = agent.indexOf("Mac") >= 0;
    this.bReload = false;
    this.bUseAnchors = false;
    this.version = 0;
    var at = agent.indexOf("MSIE");
    if (at >= 0) {
        this.version = parseInt(agent.charAt(at + 5), 10) || 0;
        this.bReload = this.bUseAnchors = this.version >= 4;
    } else {
        at = agent.indexOf("Mozilla/");
        if (at >= 0)
            this.version = parseInt(agent.charAt(at + 8), 10) || 0;
        this.bUseAnchors = this.version >= 3;
    }
}
var g_config = new TreeConfig();

var g_folder = g_config.bMac ? "mac/" : "win/";
var g_join1 = g_folder + "join1.gif";
var g_join2 = g_folder + "join2.gif";
var g_join3 = g_folder + "join3.gif";
var g_open = g_folder + "open.gif";
var g_closed = g_folder + "closed.gif";
var g_doc = g_folder + "iedoc.gif";

function TreeRow(title, url, depth, bNew)
{
    this.title = title;
    this.url = url;
    this.depth = depth;
    this.bNew = bNew;
    this.open = title != null && depth < g_expDepth;
}

function TreeFrame()
{
    return window.frames["tree"];
}

function ClickRow(row)
{
    g_rows[row].open = !g_rows[row].open;
    Redraw(row);
    return false;
}

function Redraw(row)
{
    var frame = TreeFrame();
    if (g_config.bReload) {
        frame.location.reload();
        return;
    }
    var path = String(frame.location.href).split("#")[0];
    if (!g_config.bUseAnchors && row != 0)
        path += "#" + row;
    frame.location.href = path;
}

function Img(width, height, src)
{
    return "<img width=" + width + " height=" + height +
        " align=top border=0 vspace=0 src=\"" + src + "\">";
}

function WriteRow(row)
{
    var r = g_rows[row];
    var next = g_rows[row + 1];
    var text = "";
    for (var i = 1; i < r.depth; ++i)
        text += Img(18, 18, g_join1);
    if (row != 0) {
        if (next.depth == r.depth + 1)
            text += "<a href=\"#\" onClick=\"return parent.ClickRow(" + row + ")\" name=\"" +
                row + "\">" + Img(18, 18, r.open ? g_open : g_closed) + "<\/a>";
        else
            text += Img(18, 18, next.depth == r.depth ? g_join3 : g_join2);
    }
    text += Img(18, 18, g_doc) + "<a href=\"" + r.url + "\" target=\"_top\">" + r.title +
        "<\/a> ";
    if (r.bNew)
        text += Img(25, 16, g_new);
    WriteDoc(text + "<br>", true);
}

function WriteDoc(text, line)
{
    var doc = TreeFrame().document;
    doc.write(text.split("&lt;").join("<") + (line ? "\n" : ""));
}

function RebuildDoc()
{
    var closedDepth = -1;
    for (var row = 0; row < g_numRows; ++row) {
        var r = g_rows[row];
        if (closedDepth >= 0) {
            if (r.depth > closedDepth)
                continue;
            closedDepth = -1;
        }
        WriteRow(row);
        if (!r.open)
            closedDepth = r.depth;
    }
}
)js";
