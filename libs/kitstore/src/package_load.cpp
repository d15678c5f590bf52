// Loading a package file. The file is untrusted: its layout is checked as a whole before
// anything is read from it, and every read stays inside the checked regions.
#include "camvoy/errors.h"
#include "camvoy/file_image.h"
#include "kitstore_impl.h"
#include "package_format.h"

#include <cstring>

using namespace camvoy::kitstore;
using camvoy::support::kErrorCrc;
using camvoy::support::kErrorInvalidParameter;
using camvoy::support::kErrorNotEnoughMemory;

namespace {

// Returned for a wrong magic, a file shorter than its head and package descriptor, and any refused
// layout; the tests expect it as 11.
constexpr uint32_t kErrorBadFormat = 11;
constexpr uint32_t kErrorUnknownVersion = 1305;

// Reads a fixed field of `chars` UTF-16 units and cuts it at the first zero unit. A field filled
// to the end keeps every unit, so a 512-unit comment saved without a terminator loads back as 512
// units.
std::u16string FixedText(const uint8_t *p, size_t chars)
{
    std::u16string text(chars, u'\0');
    GetText16(p, text.data(), chars);
    text.resize(text.find(u'\0') == std::u16string::npos ? chars : text.find(u'\0'));
    return text;
}

// Reads the six 16-bit fields in the order kind, flags, identifier, release, target, reserved, the
// order SaveCompDesc writes them.
CCompDesc ReadCompDesc(const uint8_t *record)
{
    CCompDesc desc;
    GetText16(record + kDescNameOffset, desc.name, kDescNameChars);
    const uint8_t *fields = record + kDescFieldsOffset;
    desc.kind = GetU16(fields);
    desc.flags = GetU16(fields + 2);
    desc.identifier = GetU16(fields + 4);
    desc.release = GetU16(fields + 6);
    desc.target = GetU16(fields + 8);
    desc.reserved = GetU16(fields + 10);
    desc.loadAddress = GetU32(record + kDescAddressOffset);
    GetText16(record + kDescTextOffset, desc.description, kDescTextChars);
    // Callers print these as terminated texts; a file must not make them read past the end.
    desc.name[kDescNameChars - 1] = 0;
    desc.description[kDescTextChars - 1] = 0;
    return desc;
}

} // namespace

uint32_t CKitstoreMng::Load(const char16_t *path)
{
    std::string utf8;
    // A path that cannot be converted still empties the package.
    if (!PathToUtf8(path, utf8)) {
        Reset();
        return kErrorInvalidParameter;
    }
    return Load(utf8.c_str());
}

uint32_t CKitstoreMng::Load(const char *path)
{
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    // Reset comes before the path and file checks, so a load that fails there, even on a missing
    // file, leaves nothing from the previous package.
    Reset();
    impl_->loadFailure.clear();
    if (path == nullptr)
        return kErrorInvalidParameter;
    return Guarded([&]() -> uint32_t {
        camvoy::support::FileImage file;
        // The open status is returned as it stands; the tests see 2 for a missing file.
        if (uint32_t status = file.Open(path)) {
            impl_->loadFailure = "the file cannot be read";
            return status;
        }
        return LoadImage(file.Data(), file.Size());
    });
}

// Checks run in this order: magic, the exclusive-or of the whole image, the length against the
// head and package descriptor, then the version. Because the whole-image check comes before the
// length test, a cut file whose check value was recomputed is refused as too short.
uint32_t CKitstoreMng::LoadImage(const uint8_t *image, size_t size)
{
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    Reset();
    auto fail = [this](uint32_t status, const char *check) {
        impl_->loadFailure = check;
        return status;
    };
    // The size test refuses empty and three-byte files here, before any word is read.
    if (image == nullptr || size < 4 || GetU32(image + kMagicOffset) != kMagic)
        return fail(kErrorBadFormat, "magic");
    if (XorWords(image, size) != kFileCheck)
        return fail(kErrorCrc, "file check value");
    if (size < kBodyOffset)
        return fail(kErrorBadFormat, "file shorter than its header and package descriptor");
    if (GetU32(image + kVersionOffset) != kFormatVersion)
        return fail(kErrorUnknownVersion, "format version");
    // A load that passes the head checks starts with no failure name; ReadLayout and the loaders
    // below set their own.
    impl_->loadFailure.clear();
    return Guarded([&] { return Load_1_0(image, size); });
}

uint32_t CKitstoreMng::Load_1_0(const uint8_t *image, size_t size)
{
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    // The checked layout goes into impl_->layout, which LoadCameras, LoadComponents and
    // LoadInterfaces read. It is emptied below whether they succeed or not, so those three only
    // have a layout during this call.
    if (!ReadLayout(image, size, impl_->layout, impl_->loadFailure))
        return kErrorBadFormat;
    impl_->options = GetU32(image + kOptionsOffset);
    impl_->comment = FixedText(image + kCommentOffset, kCommentChars);
    impl_->cryptId = FixedText(image + kCryptIdOffset, kCryptIdChars);
    // Cameras go in before components, and a failure stops at the failing item, so whatever was
    // added before it stays.
    uint32_t status = LoadCameras(image, size);
    if (status == 0)
        status = LoadComponents(image, size);
    impl_->layout = PackageLayout {};
    return status;
}

uint32_t CKitstoreMng::LoadCameras(const uint8_t *image, size_t size)
{
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    const PackageLayout &layout = impl_->layout;
    // The end is summed in 64 bits so an offset such as 0xFFFFFFF0 cannot wrap round to a small
    // value that passes.
    if (layout.cameraTable + uint64_t {layout.cameraCount} * kCameraRecordSize > size)
        return kErrorBadFormat;
    for (size_t i = 0; i < layout.cameraCount; ++i) {
        const uint8_t *record = image + layout.cameraTable + i * kCameraRecordSize;
        // One byte longer than a record and zeroed, so a name that fills its whole record still
        // ends in a zero.
        char name[kCameraRecordSize + 1] = {};
        std::memcpy(name, record, kCameraRecordSize);
        if (uint32_t status = AddCamera(name, nullptr)) {
            impl_->loadFailure = "camera " + std::to_string(i);
            return status;
        }
    }
    return 0;
}

uint32_t CKitstoreMng::LoadComponents(const uint8_t *image, size_t size)
{
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    const PackageLayout &layout = impl_->layout;
    for (size_t i = 0; i < layout.components.size(); ++i) {
        const ComponentLayout &c = layout.components[i];
        const std::string name = "component " + std::to_string(i);
        if (uint64_t {c.dataOffset} + c.dataLength > size || c.record + kDescRecordSize > size)
            return kErrorBadFormat;
        const uint8_t *data = image + c.dataOffset;
        // The check covers exactly dataLength bytes. For the bytes 1 to 5 it is 0x04030201 ^ 0x05:
        // a trailing part word puts its bytes in the low places.
        if (XorWords(data, c.dataLength) != c.dataCheck) {
            impl_->loadFailure = name + " data check";
            return kErrorCrc;
        }
        CCompInterf interfaces;
        uint32_t status = LoadInterfaces(image, size, static_cast<int>(i), interfaces);
        if (status == 0)
            status = AddComponent(
                ReadCompDesc(image + c.record), interfaces, data, c.dataLength, nullptr);
        if (status != 0) {
            impl_->loadFailure = name;
            return status;
        }
    }
    return 0;
}

uint32_t CKitstoreMng::LoadInterfaces(
    const uint8_t *image, size_t size, int component, CCompInterf &interfaces)
{
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    const std::vector<ComponentLayout> &components = impl_->layout.components;
    if (component < 0 || size_t(component) >= components.size())
        return kErrorInvalidParameter;
    const ComponentLayout &c = components[size_t(component)];
    if (c.interfacesOffset + uint64_t {c.interfaceCount} * kInterfaceRecordSize > size)
        return kErrorBadFormat;
    // Empties the caller's list first, so it ends up holding only this component's declarations.
    interfaces.RemoveAll();
    for (size_t i = 0; i < c.interfaceCount; ++i) {
        const uint8_t *p = image + c.interfacesOffset + i * kInterfaceRecordSize;
        // Each record holds target, identifier and release, in the order SaveComponent writes
        // them.
        if (interfaces.Add(GetU16(p), GetU16(p + 2), GetU16(p + 4)) < 0)
            return kErrorNotEnoughMemory;
    }
    return 0;
}
