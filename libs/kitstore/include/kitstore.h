// Kitstore: the update package file (".udt") and its manager.
//
// A package lists the camera names it fits and its components: a firmware or logic image with
// its descriptor and the interface releases it expects from other components. The classes keep
// their containers behind private pointers so that no standard-library type crosses the
// library's boundary, and no operation throws: failures come back as status codes.
//
// Threading: an object is used by one thread at a time; different objects may be used by
// different threads at once (the library keeps no shared state). Nothing here waits on a
// device, so there are no time-outs.
#pragma once

#include <cstddef>
#include <cstdint>

#define KITSTORE_API __attribute__((visibility("default")))

namespace camvoy::kitstore {
class PackageWriter;
struct PackageData;
} // namespace camvoy::kitstore

// Component kinds (CCompDesc::kind).
enum : uint16_t {
    kCompKindBinary = 0, // binary image written at the load address
    kCompKindHex = 1, // Intel HEX text image
    kCompKindJtag = 2, // JTAG byte code
};

// Component flags (CCompDesc::flags).
enum : uint16_t {
    kCompFlagOptional = 0x0001, // the operator may leave the component out
    kCompFlagBackup = 0x0002, // back up the target's current content before updating
};

// A component descriptor: a plain record, copied as a whole.
class KITSTORE_API CCompDesc {
public:
    CCompDesc(); // every field zero

    char16_t name[64]; // NUL-terminated
    uint16_t kind; // kCompKind...
    uint16_t flags; // kCompFlag...
    uint16_t identifier; // the camera's version table keeps 12 bits of it
    uint16_t release; // high byte major, low byte minor ("%d.%02d")
    uint16_t target; // boot loader resource number, 0 to 15
    uint16_t reserved; // copied unchanged
    uint32_t loadAddress; // start address inside the target for kind 0
    char16_t description[256]; // free text
};

static_assert(sizeof(CCompDesc) == 656);
static_assert(offsetof(CCompDesc, loadAddress) == 140);
static_assert(offsetof(CCompDesc, description) == 144);

// The interface declarations of a component: which release of which other component's
// interface it expects. An ordered list of (target, identifier, release) triples.
class KITSTORE_API CCompInterf {
public:
    CCompInterf();
    CCompInterf(const CCompInterf &other); // deep copy; empty if memory runs out
    CCompInterf(CCompInterf &&other) noexcept;
    CCompInterf &operator=(const CCompInterf &other); // unchanged if memory runs out
    CCompInterf &operator=(CCompInterf &&other) noexcept;
    ~CCompInterf();

    // Appends a declaration; returns its index (the count before adding), -1 without memory.
    int Add(uint16_t target, uint16_t identifier, uint16_t release);
    // Fills the three values; false if the index is out of range.
    bool Get(int index, uint16_t &target, uint16_t &identifier, uint16_t &release) const;
    // Removes one declaration, keeping the order of the others; false if out of range.
    bool Remove(int index);
    void RemoveAll();
    int GetCount() const;

private:
    struct Declaration {
        uint16_t target;
        uint16_t identifier;
        uint16_t release;
    };

    Declaration *items_;
    int count_;
    int capacity_;
};

// An update package. Every operation returns 0 or a system error code: 87 invalid index or
// argument, 8 out of memory, 11 bad format, 23 checksum mismatch, 1305 unknown format version,
// 1359 internal error, or the error of a failed file operation. Text paths come as UTF-16 (the
// program's) or UTF-8 (tools). One thread uses a package object at a time.
class KITSTORE_API CKitstoreMng {
public:
    CKitstoreMng();
    CKitstoreMng(const CKitstoreMng &other);
    CKitstoreMng &operator=(const CKitstoreMng &other);
    ~CKitstoreMng();

    // Clears the comment, the options and both lists.
    uint32_t Reset();

    // Camera names are 8-bit text, cut to 63 characters. `index` (may be null) receives the
    // position of the added entry.
    uint32_t AddCamera(const char *name, int *index);
    uint32_t GetCamera(int index, char *buffer, int size) const;
    int GetCameraCount() const;
    uint32_t RemoveCamera(int index);
    uint32_t RemoveAllCameras();

    // Appends a component with a copy of `length` data bytes.
    uint32_t AddComponent(const CCompDesc &desc, const CCompInterf &interfaces, const void *data,
        uint32_t length, int *index);
    // The same, the data being the whole content of the file at `path`.
    uint32_t AddComponent(
        const CCompDesc &desc, const CCompInterf &interfaces, const char16_t *path, int *index);
    uint32_t AddComponent(
        const CCompDesc &desc, const CCompInterf &interfaces, const char *path, int *index);
    uint32_t GetComponentDesc(int index, CCompDesc &desc) const;
    uint32_t SetComponentDesc(int index, const CCompDesc &desc);
    uint32_t GetComponentInterfaces(int index, CCompInterf &interfaces) const;
    // Points at the package's own copy of the data, valid until the component is removed or
    // the package is reset or loaded.
    uint32_t GetComponentData(int index, const uint8_t **data, uint32_t *length) const;
    int GetComponentCount() const;
    uint32_t RemoveComponent(int index);
    uint32_t RemoveAllComponents();

    // At most 512 characters; reading is always NUL-terminated within `size` characters.
    uint32_t SetPackageComment(const char16_t *text);
    uint32_t GetPackageComment(char16_t *buffer, int size) const;
    uint32_t SetPackageOptions(uint32_t value);
    uint32_t GetPackageOptions(uint32_t *value) const;
    // The package identifier (64 characters) is stored and read, but both calls answer 50
    // (not supported) because packages are not encrypted.
    uint32_t SetPackageCryptID(const char16_t *text);
    uint32_t GetPackageCryptID(char16_t *buffer, int size) const;

    // Replaces the package with the file's content, read whole into memory first: a file
    // that another program shortens during the load gives 1392 (file corrupted), 5 for a
    // folder or device.
    uint32_t Load(const char16_t *path);
    uint32_t Load(const char *path);
    // Writes the package to the file; the old file is replaced only by a complete new one
    // (written as "~UdtXXXXXX.tmp" in the target's folder, then renamed). A target that is a
    // symbolic link stays one and the file it names is replaced; a replaced file keeps its
    // mode. A complete temporary file that cannot be renamed stays beside the target.
    uint32_t Save(const char16_t *path) const;
    uint32_t Save(const char *path) const;

    // After a failed Load: which check refused the file ("" after success), for tools that
    // tell a package builder what is wrong. Always NUL-terminated within `size`.
    uint32_t GetLoadFailure(char *buffer, int size) const;

protected:
    // The steps of Load, over a file image already in memory.
    uint32_t LoadImage(const uint8_t *image, size_t size);
    uint32_t Load_1_0(const uint8_t *image, size_t size);
    uint32_t LoadCameras(const uint8_t *image, size_t size);
    uint32_t LoadComponents(const uint8_t *image, size_t size);
    uint32_t LoadInterfaces(
        const uint8_t *image, size_t size, int component, CCompInterf &interfaces);
    // The steps of Save.
    uint32_t SaveCameras(camvoy::kitstore::PackageWriter &writer) const;
    uint32_t SaveComponents(camvoy::kitstore::PackageWriter &writer) const;
    uint32_t SaveComponent(camvoy::kitstore::PackageWriter &writer, int index) const;
    uint32_t SaveCompDesc(camvoy::kitstore::PackageWriter &writer, int index) const;

private:
    camvoy::kitstore::PackageData *impl_;
};
