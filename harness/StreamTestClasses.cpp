/*
 * Stores and restores the stream-test classes, opens a stored test web and describes one as text.
 * In each class, Read takes fields in the same order Write puts them. CTestNode and CTestWeb
 * always write the current layout, but read the version-2 fields only when the stored object's
 * version is at least 2. OpenTestFile reads the root into a staging web, commits the stream, then
 * moves the staged content into the caller's web. DescribeWeb names nodes by their place rather
 * than their address, so two webs of the same shape give the same text.
 */
#include "harness/StreamTestClasses.h"

#include "foundation/Error.h"

#include <functional>
#include <sstream>

void CTestItem::Read(CObjIStream& in) {
    text = in.ReadString();
    // node is a plain pointer, so the item does not delete what it points to.
    node = in.ReadObject<CTestNode>();
}

void CTestItem::Write(CObjOStream& out) const {
    out.WriteString(text);
    out.WriteObject(node);
}

// Version-1 data ends after next, so for such a node status, shared and items keep their defaults.
void CTestNode::Read(CObjIStream& in) {
    title = in.ReadString();
    in.ReadOwnedObjectVector<CTestNode>(children);
    next = in.ReadObject<CTestNode>();
    if (in.GetObjectVersion() >= 2) {
        status = in.ReadShort();
        // shared is held as a plain pointer. Writing it needs nothing more than WriteObject, but
        // reading must go through ReadSharedObject.
        shared = in.ReadSharedObject<CTestShared>();
        in.ReadEmbeddedObjectVector<CTestItem>(items);
    }
}

void CTestNode::Write(CObjOStream& out) const {
    // Throws before any field is written, so a test can make a save fail in the middle of the
    // object stream.
    if (failWrite)
        throw CError(112, ERR_HERE);
    out.WriteString(title);
    out.WriteObjectVector(children);
    out.WriteObject(next);
    // The cast keeps the same 16 bits; for example, a status of -2 is written as 0xFFFE.
    out.WriteShort(uint16_t(status));
    out.WriteObject(shared);
    out.WriteObjectVector(items);
}

// Counts this node, each embedded item and, recursively, each owned child; next and shared are not
// owned and are not counted. Example: a node with 2 items and one childless child holding 1 item
// gives (1+2) + (1+1) = 5.
int32_t CTestNode::CountObjects() const {
    int32_t count = 1 + int32_t(items.size());
    for (const auto& child : children)
        count += child->CountObjects();
    return count;
}

void CTestValues::Read(CObjIStream& in) {
    byte = in.ReadByte();
    shortValue = in.ReadShort();
    ushortValue = in.ReadUShort();
    longValue = in.ReadLong();
    intValue = in.ReadInt();
    int64Value = in.ReadInt64();
    text = in.ReadString();
    rect = in.ReadRect();
    block = in.ReadGlobal();
    picture = in.ReadBitmap();
    texts = in.ReadStringVector();
    in.ReadStringMap(meta);
    pairs = in.ReadPairs();
}

void CTestValues::Write(CObjOStream& out) const {
    out.WriteByte(byte);
    // The cast keeps the signed value's bits for the unsigned 16-bit writer.
    out.WriteShort(uint16_t(shortValue));
    out.WriteShort(ushortValue);
    out.WriteLong(longValue);
    out.WriteInt(intValue);
    out.WriteInt64(int64Value);
    out.WriteString(text);
    out.WriteRect(rect);
    out.WriteGlobal(block);
    out.WriteBitmap(picture);
    out.WriteStringVector(texts);
    out.WriteStringMap(meta);
    out.WritePairs(pairs);
}

// Compares all thirteen fields, in the order Read and Write visit them.
bool CTestValues::operator==(const CTestValues& o) const {
    return byte == o.byte && shortValue == o.shortValue && ushortValue == o.ushortValue &&
           longValue == o.longValue && intValue == o.intValue && int64Value == o.int64Value &&
           text == o.text && rect == o.rect && block == o.block && picture == o.picture &&
           texts == o.texts && meta == o.meta && pairs == o.pairs;
}

// A version-1 web leaves home null and values empty.
void CTestWeb::Read(CObjIStream& in) {
    name = in.ReadString();
    in.ReadOwnedObjectVector<CTestNode>(nodes);
    if (in.GetObjectVersion() >= 2) {
        home = in.ReadObject<CTestNode>();
        values = in.ReadOwnedObject<CTestValues>();
    }
}

void CTestWeb::Write(CObjOStream& out) const {
    out.WriteString(name);
    out.WriteObjectVector(nodes);
    out.WriteObject(home);
    // values is owned, yet only its raw pointer is written; Read rebuilds the owner with
    // ReadOwnedObject.
    out.WriteObject(values.get());
}

// Counts the web itself, values if present, and each node's own count; home is not owned and adds
// nothing.
int32_t CTestWeb::CountObjects() const {
    int32_t count = 1 + (values ? 1 : 0);
    for (const auto& node : nodes)
        count += node->CountObjects();
    return count;
}

// home is exchanged rather than copied, so other is not left pointing at nodes that this web now
// owns.
void CTestWeb::TakeFrom(CTestWeb& other) {
    name = std::move(other.name);
    nodes = std::move(other.nodes);
    home = std::exchange(other.home, nullptr);
    values = std::move(other.values);
    sharedObjects = std::move(other.sharedObjects);
}

// Makes these classes creatable by tag when a stream reads them; the CTestEmpty map classes are
// not registered here.
void RegisterStreamTestClasses(CPersistentClasses& classes) {
    classes.Register<CTestRoot>();
    classes.Register<CTestWeb>();
    classes.Register<CTestNode>();
    classes.Register<CTestItem>();
    classes.Register<CTestShared>();
    classes.Register<CTestValues>();
}

void WriteTestFile(const std::string& path, const CTestWeb& web) {
    WriteRootFile<CTestRoot>(path, web);
}

// The web is only read into the root's staging web, so a throw from OpenMemory, ReadRoot or Commit
// leaves the caller's web as it was.
void OpenTestFile(const CPersistentClasses& classes, std::vector<uint8_t> bytes, CTestWeb& web) {
    CObjIStream in(kTestCreator, kTestFileType, classes);
    in.OpenMemory(std::move(bytes));
    std::unique_ptr<CTestRoot> root = in.ReadRoot<CTestRoot>();
    std::vector<std::unique_ptr<CPersistentObj>> shared = in.Commit();
    web.TakeFrom(*root->staged);
    // This runs after TakeFrom, which would otherwise overwrite the committed objects with the
    // staging web's own list.
    web.sharedObjects = std::move(shared);
}

std::string DescribeWeb(const CTestWeb& web) {
    // Nodes are named by their pre-order number, so pointers compare by place.
    std::map<const CTestNode*, int> numbers;
    // A node takes its number before its children are visited, giving pre-order. Example: nodes [A
    // with child B, C] give A #0, B #1, C #2.
    std::function<void(const CTestNode&)> number = [&](const CTestNode& node) {
        numbers.emplace(&node, int(numbers.size()));
        for (const auto& child : node.children)
            number(*child);
    };
    for (const auto& node : web.nodes)
        number(*node);
    // "-" stands for null, "?" for a pointer to a node outside the owned tree, and "#n" for a
    // numbered node.
    auto name = [&](const CTestNode* node) {
        if (!node)
            return std::string("-");
        auto it = numbers.find(node);
        return it == numbers.end() ? std::string("?") : "#" + std::to_string(it->second);
    };
    std::ostringstream text;
    text << "web '" << web.name << "' home " << name(web.home) << (web.values ? " values" : "")
         << "\n";
    // Each node gets one line, indented two spaces per depth, followed by its children's lines.
    std::function<void(const CTestNode&, int)> describe = [&](const CTestNode& node, int depth) {
        text << std::string(std::size_t(depth) * 2, ' ') << name(&node) << " '" << node.title
             << "' status " << node.status << " next " << name(node.next) << " shared "
             << (node.shared ? "'" + node.shared->name + "'" : std::string("-"));
        for (const CTestItem& item : node.items)
            text << " item '" << item.text << "'>" << name(item.node);
        text << "\n";
        for (const auto& child : node.children)
            describe(*child, depth + 1);
    };
    for (const auto& node : web.nodes)
        describe(*node, 0);
    return text.str();
}
