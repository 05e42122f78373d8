#pragma once
// Hand-built bodies of the stream test classes, for files our writer never
// makes (older versions, other forms, damaged graphs).
#include "harness/StreamTestClasses.h"
#include "support/SiteFileBuilder.h"

#include <initializer_list>

inline StreamBody RootBody(uint32_t web) { return StreamBody().Ref(web); }

inline StreamBody WebBody(std::string_view name, std::initializer_list<uint32_t> nodes,
                          uint32_t home = 0, uint32_t values = 0) {
    StreamBody body;
    body.Str(name).U32(uint32_t(nodes.size()));
    for (uint32_t node : nodes)
        body.Ref(node);
    return body.Ref(home).Ref(values);
}

// A version-1 node: title, children, next.
inline StreamBody NodeBodyV1(std::string_view title, std::initializer_list<uint32_t> children,
                             uint32_t next = 0) {
    StreamBody body;
    body.Str(title).U32(uint32_t(children.size()));
    for (uint32_t child : children)
        body.Ref(child);
    return body.Ref(next);
}

inline StreamBody NodeBody(std::string_view title, std::initializer_list<uint32_t> children,
                           uint32_t next = 0, int16_t status = 0, uint32_t shared = 0,
                           std::initializer_list<uint32_t> items = {}) {
    StreamBody body = NodeBodyV1(title, children, next);
    body.U16(uint16_t(status)).Ref(shared).U32(uint32_t(items.size()));
    for (uint32_t item : items)
        body.Ref(item);
    return body;
}

inline StreamBody ItemBody(std::string_view text, uint32_t node) {
    return StreamBody().Str(text).Ref(node);
}
inline StreamBody SharedBody(std::string_view name) { return StreamBody().Str(name); }

// The smallest test file: a root, its web and one node.
inline SiteFileBuilder SmallFile() {
    SiteFileBuilder file;
    file.Add(CTestRoot::kClassId, 1, RootBody(2));
    file.Add(CTestWeb::kClassId, 2, WebBody("w", {3}, 3));
    file.Add(CTestNode::kClassId, 2, NodeBody("n", {}, 0, -1));
    return file;
}
