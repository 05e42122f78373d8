#pragma once
// The reader of site files. The whole file is read into memory and every
// body is read from a span bounded by its table-of-contents entry, so no
// count, length or index read from the file is used before it is checked.
//
// Until Commit, the reader owns every object it made. A class takes the
// objects it owns with ReadOwnedObject (each object can be owned once), refers
// to others with ReadObject, and reads embedded values with ReadObjectInto.
// Commit checks that every object referred to from the opened graph is owned
// within it; a failed open therefore deletes everything it made and touches
// nothing outside the instances the caller handed in.
//
// Usage: Open, ReadRoot, Commit, then move the staged objects into place.
#include "site/model/IndexedPicture.h"
#include "site/store/ObjStreamFormat.h"
#include "site/store/PersistentClasses.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

class CObjIStream {
public:
    using ProgressCallback = std::function<void(uint32_t done, uint32_t total)>;

    CObjIStream(uint32_t creator, uint32_t fileType,
                const CPersistentClasses& classes = g_persistentClasses);
    ~CObjIStream();
    CObjIStream(const CObjIStream&) = delete;
    CObjIStream& operator=(const CObjIStream&) = delete;

    void SetProgressCallback(ProgressCallback callback) { m_progress = std::move(callback); }

    // Reads the file (read-only) and opens it: checks the header, reads the
    // table of contents and, in format 2, creates and reads every object.
    // Failures throw a CError: a Win32-compatible code, 38 for a file that
    // ends too early, or ERR_WRONG_APPLICATION, ERR_TEXT_MODE_TRANSFER,
    // ERR_NEWER_VERSION, ERR_INTERNAL (unknown class), ERR_FILE_CORRUPT.
    void Open(const std::string& path);
    void OpenMemory(std::vector<uint8_t> bytes);

    // The root object (index 1 at the data start), of class T; the caller
    // owns it.
    template <class T>
    std::unique_ptr<T> ReadRoot();

    // Ends the open: fails with ERR_FILE_CORRUPT when an object reachable
    // from the root or the caller's instances refers to one that nothing
    // there owns, deletes every object no one took, and hands over the
    // objects read with ReadSharedObject that no one owns (the caller keeps
    // them as long as the objects it opened).
    std::vector<std::unique_ptr<CPersistentObj>> Commit();

    // What the class readers need to know of the body being read.
    uint16_t GetObjectVersion() const { return m_version; }
    uint32_t GetFileBuild() const { return m_header.buildNumber; }
    uint32_t GetFormat() const { return m_header.format; }

    // A reference to an object of class T (null for index 0) that some
    // other object owns; another class fails the open.
    template <class T>
    T* ReadObject();
    // A reference to an object of class T that the caller owns from now on.
    template <class T>
    std::unique_ptr<T> ReadOwnedObject();
    // A reference to an object shared by many (rules) that no single object
    // owns; Commit hands those no one owns to the caller.
    template <class T>
    T* ReadSharedObject();
    // A reference whose body is read into an instance the caller already has
    // (a page's headers, the web, a temporary issue).
    void ReadObjectInto(CPersistentObj& instance);

    uint8_t ReadByte();
    int16_t ReadShort();
    uint16_t ReadUShort();
    int32_t ReadLong();
    uint32_t ReadInt();
    uint64_t ReadInt64();
    std::string ReadString();
    // The same text as a view of the file's bytes, valid while the stream
    // lives: for texts that are pooled at once.
    std::string_view ReadStringView();
    StreamRect ReadRect();
    std::vector<uint8_t> ReadGlobal();
    // An empty picture when none is stored.
    IndexedPicture ReadBitmap();
    std::vector<std::string> ReadStringVector();
    std::vector<std::pair<int32_t, int32_t>> ReadPairs();

    // A count of elements that take at least minElementSize bytes each: a
    // count the rest of the body cannot hold fails the open.
    uint32_t ReadCount(std::size_t minElementSize);

    // Container readers append to the container.
    template <class T, class Container>
    void ReadObjectPtrVector(Container& objects);
    template <class T, class Container>
    void ReadOwnedObjectVector(Container& objects);
    // Each element is its own entry, read into a T and moved into objects.
    template <class T, class Container>
    void ReadEmbeddedObjectVector(Container& objects);
    template <class Map>
    void ReadStringMap(Map& map);

private:
    struct Entry {
        CTocEntry toc;
        CPersistentObj* object = nullptr;
        // Set while the reader owns the object.
        std::unique_ptr<CPersistentObj> held;
        bool read = false;
        bool shared = false;
        bool embedded = false;
    };
    struct Reference {
        uint32_t index;
        CPersistentObj* object;
    };

    [[noreturn]] static void ThrowCorrupt();
    template <class T>
    static T* Cast(const Reference& ref);
    template <class T>
    std::unique_ptr<T> Own(const Reference& ref);

    const uint8_t* Take(std::size_t size);
    [[noreturn]] void ThrowShort() const;
    template <std::size_t Size>
    uint64_t ReadValue();
    std::size_t Remaining() const { return m_pos < m_limit ? m_limit - m_pos : 0; }
    void Parse();
    void ReadHeader();
    void ReadToc();
    void ReadObjects();
    void ReadBody(uint32_t index, CPersistentObj& object, uint32_t node);
    Reference ReadReference();
    // Hands the entry's object from the reader to the object being read.
    void Claim(uint32_t index);
    void NoteReference(uint32_t index, bool shared);
    uint32_t Root(uint32_t node);
    std::vector<uint8_t> ReadBytes(std::size_t maxSize);

    uint32_t m_creator;
    uint32_t m_fileType;
    const CPersistentClasses& m_classes;
    ProgressCallback m_progress;
    // The file: read by Open (not zero-filled first: large files open
    // noticeably faster), or handed to OpenMemory.
    std::unique_ptr<uint8_t[]> m_fileBytes;
    std::vector<uint8_t> m_memoryBytes;
    std::span<const uint8_t> m_bytes;
    objstream::FileHeader m_header;
    bool m_swapped = false;
    std::vector<Entry> m_entries;
    // Ownership forest over the entries and the caller's instances; node 0
    // is the caller, and an object is kept when its tree's root is node 0.
    std::vector<uint32_t> m_parent;
    // (referring node, referred entry) of every plain or shared reference.
    std::vector<std::pair<uint32_t, uint32_t>> m_references;
    // The body being read.
    std::size_t m_pos = 0;
    std::size_t m_limit = 0;
    uint32_t m_node = 0;
    uint16_t m_version = 0;
    int m_depth = 0;
};

// Every field passes here: kept inline, with the failure out of line.
inline const uint8_t* CObjIStream::Take(std::size_t size) {
    if (m_pos > m_limit || size > m_limit - m_pos) [[unlikely]]
        ThrowShort();
    const uint8_t* p = m_bytes.data() + m_pos;
    m_pos += size;
    return p;
}

template <class T>
T* CObjIStream::Cast(const Reference& ref) {
    if (!ref.object)
        return nullptr;
    // Most references name exactly the class asked for: no search needed.
    if (typeid(*ref.object) == typeid(T))
        return static_cast<T*>(ref.object);
    T* object = dynamic_cast<T*>(ref.object);
    if (!object)
        ThrowCorrupt();
    return object;
}

template <class T>
std::unique_ptr<T> CObjIStream::ReadRoot() {
    m_pos = m_header.dataStart;
    m_limit = m_header.tocOffset;
    m_node = 0;
    const Reference ref = ReadReference();
    if (ref.index != 1)
        ThrowCorrupt();
    return Own<T>(ref);
}

template <class T>
T* CObjIStream::ReadObject() {
    const Reference ref = ReadReference();
    T* object = Cast<T>(ref);
    NoteReference(ref.index, false);
    return object;
}

template <class T>
T* CObjIStream::ReadSharedObject() {
    const Reference ref = ReadReference();
    T* object = Cast<T>(ref);
    NoteReference(ref.index, true);
    return object;
}

template <class T>
std::unique_ptr<T> CObjIStream::ReadOwnedObject() {
    return Own<T>(ReadReference());
}

template <class T>
std::unique_ptr<T> CObjIStream::Own(const Reference& ref) {
    T* object = Cast<T>(ref);
    if (object)
        Claim(ref.index);
    return std::unique_ptr<T>(object);
}

template <class T, class Container>
void CObjIStream::ReadObjectPtrVector(Container& objects) {
    const uint32_t count = ReadCount(4);
    objects.reserve(objects.size() + count);
    for (uint32_t n = count; n > 0; --n)
        objects.push_back(ReadObject<T>());
}

template <class T, class Container>
void CObjIStream::ReadOwnedObjectVector(Container& objects) {
    const uint32_t count = ReadCount(4);
    objects.reserve(objects.size() + count);
    for (uint32_t n = count; n > 0; --n)
        objects.push_back(ReadOwnedObject<T>());
}

template <class T, class Container>
void CObjIStream::ReadEmbeddedObjectVector(Container& objects) {
    for (uint32_t n = ReadCount(4); n > 0; --n) {
        T object;
        ReadObjectInto(object);
        objects.push_back(std::move(object));
    }
}

template <class Map>
void CObjIStream::ReadStringMap(Map& map) {
    for (uint32_t n = ReadCount(8); n > 0; --n) {
        std::string key = ReadString();
        std::string value = ReadString();
        map.emplace(std::move(key), std::move(value));
    }
}
