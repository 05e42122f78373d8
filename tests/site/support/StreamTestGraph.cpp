/*
 * Builds the graph drawn in the header. The web owns home and other, and home owns child and
 * empty. next, shared and item nodes are plain pointers, which give the cycle and the shared
 * object. Raw pointers are taken with get() before the unique_ptrs are moved into their vectors;
 * moving a unique_ptr leaves the object where it is, so they stay valid.
 */
#include "support/StreamTestGraph.h"

void BuildTestGraph(CTestWeb& web, CTestShared& shared) {
    shared.name = "S";
    web.name = "example";
    auto home = std::make_unique<CTestNode>();
    auto other = std::make_unique<CTestNode>();
    home->title = "home";
    home->status = -1;
    home->shared = &shared;
    auto child = std::make_unique<CTestNode>();
    child->title = "child";
    child->next = home.get();
    auto empty = std::make_unique<CTestNode>();
    empty->title = "";
    other->title = "other";
    other->next = child.get();
    other->shared = &shared;
    // Two items are made, and the second keeps its defaults: empty text and a null node.
    home->items.resize(2);
    home->items[0].text = "first";
    home->items[0].node = other.get();
    home->children.push_back(std::move(child));
    home->children.push_back(std::move(empty));
    web.home = home.get();
    web.nodes.push_back(std::move(home));
    web.nodes.push_back(std::move(other));

    auto values = std::make_unique<CTestValues>();
    values->byte = 0xAB;
    values->shortValue = -1;
    values->ushortValue = 0xFFFE;
    values->longValue = -123456;
    values->intValue = 0xDEADBEEF;
    values->int64Value = 0x01D9'0000'1234'5678; // a FILETIME
    values->text = "Grüße";
    values->rect = {-1, 2, 300, 400};
    values->block = {1, 2, 3};
    values->texts = {"", "cookie=1"};
    values->meta = {{"keywords", "a, b"}, {"author", ""}};
    values->pairs = {{12, 34}, {-1, 0x7FFFFFFF}};
    IndexedPicture& picture = values->picture;
    picture.width = 7;
    picture.height = 3;
    picture.colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // The palette is padded with zeros to 256 colours. The indices hold one entry per pixel, row
    // by row: 7 × 3 = 21.
    picture.colours.resize(256, 0);
    picture.indices = {0, 0, 0, 0, 0, 0, 1, //
                       1, 2, 3, 2, 1, 1, 1, //
                       3, 3, 0, 1, 2, 3, 0};
    web.values = std::move(values);
}
