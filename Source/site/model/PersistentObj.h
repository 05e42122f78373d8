#pragma once
// The base of every object a site file stores. The object stream writes an
// object once under an index in the table of contents and every pointer to
// it as that index; the class tag and version in the table let a reader
// create the right class and read older layouts.
#include <cstdint>
#include <type_traits>

class CObjIStream;
class CObjOStream;

// A four-character code held as an integer whose first character is the
// most significant byte: FourCC("Page") == 0x50616765.
constexpr uint32_t FourCC(const char (&code)[5]) {
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

class CPersistentObj {
public:
    CPersistentObj() = default;
    CPersistentObj(const CPersistentObj&) = default;
    CPersistentObj& operator=(const CPersistentObj&) = default;
    virtual ~CPersistentObj() = default;

    // Reads the body; in.GetObjectVersion() is the class version that wrote
    // it. Objects this one refers to may not have been read yet.
    virtual void Read(CObjIStream& in) = 0;
    // Writes the body in the current class version: referenced and embedded
    // objects as references, values with the stream's primitives.
    virtual void Write(CObjOStream& out) const = 0;
    // Whether the object just read is consistent in its own fields (a false
    // answer fails the open). Must not follow pointers to other objects.
    virtual bool IsValid() const { return true; }
    // The objects Write registers, this one included; sizes the table of
    // contents only.
    virtual int32_t CountObjects() const { return 1; }
    virtual uint32_t GetClassId() const = 0;
    virtual uint16_t GetVersion() const = 0;
    // False for classes that are only read into an instance their owner
    // already has.
    virtual bool CanCreateFromToc() const { return true; }
};

// A stored class states its tag and the version it writes once, in its base:
//   class CPage : public CPersistent<FourCC("Page"), 11> { ... };
// The registry reads kClassId and kVersion; Read and Write stay pure until
// the class writes them, so a class that leaves one out cannot be made.
// Base is CPersistentObj, or an interface derived from it that the class
// implements, so that the class keeps one table of virtual functions (one
// pointer per object, which counts for pages and tree nodes).
template <uint32_t ClassId, uint16_t Version, class Base = CPersistentObj>
class CPersistent : public Base {
    static_assert(std::is_base_of_v<CPersistentObj, Base>);

public:
    static constexpr uint32_t kClassId = ClassId;
    static constexpr uint16_t kVersion = Version;
    uint32_t GetClassId() const final { return kClassId; }
    uint16_t GetVersion() const final { return kVersion; }
};
