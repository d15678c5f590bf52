// Saving a package: the body goes into a temporary file beside the target, the header with
// the file's check value comes last, and only the complete file replaces the target.
#include "camvoy/errors.h"
#include "kitstore_impl.h"
#include "package_format.h"
#include "package_writer.h"

#include <algorithm>
#include <cstring>
#include <ctime>

using namespace camvoy::kitstore;
using camvoy::support::kErrorInvalidParameter;
using camvoy::support::kErrorNotEnoughMemory;

namespace {

// The maker's rights notice, up to the year of saving.
std::u16string Banner()
{
    // tm_year counts from 1900, so the notice ends with the full year of the local clock at
    // saving.
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    const std::string text = "Copyright (C) 2002-" + std::to_string(local.tm_year + 1900)
        + " ORVANE-Tessaly. All rights reserved.";
    return std::u16string(text.begin(), text.end());
}

// Offsets in the file are 32-bit.
bool FitsOffset(uint64_t position)
{
    return position <= UINT32_MAX;
}

// Counts are read back as 16 bits, so a package with more would not load as it was saved.
bool CountsFit(const camvoy::kitstore::PackageData &impl)
{
    if (impl.cameras.size() > kMaxCount || impl.components.size() > kMaxCount)
        return false;
    for (const Component &component : impl.components) {
        if (component.interfaces.GetCount() > int {kMaxCount})
            return false;
    }
    return true;
}

std::vector<uint8_t> Head(const camvoy::kitstore::PackageData &impl, const PackageWriter &writer)
{
    // The head is built only after the body, since it needs the writer's table offsets. Its check
    // word stays zero here and is set by WriteHead.
    std::vector<uint8_t> head(kBodyOffset, 0);
    uint8_t *p = head.data();
    PutU32(p + kMagicOffset, kMagic);
    const std::u16string banner = Banner();
    // The banner is cut one unit short of its field so that a zero always ends it. The comment and
    // crypt id may fill their fields completely, which FixedText accepts on load.
    PutText16(p + kBannerOffset, banner.data(), std::min(banner.size(), kBannerChars - 1));
    PutU32(p + kVersionOffset, kFormatVersion);
    PutU32(p + kOptionsOffset, impl.options);
    PutU32(p + kCameraCountOffset, static_cast<uint32_t>(impl.cameras.size()));
    PutU32(p + kCameraTableOffset, writer.cameraTable);
    PutU32(p + kComponentCountOffset, static_cast<uint32_t>(impl.components.size()));
    PutU32(p + kDescriptorTableOffset, writer.descriptorTable);
    PutText16(
        p + kCommentOffset, impl.comment.data(), std::min(impl.comment.size(), kCommentChars));
    PutText16(
        p + kCryptIdOffset, impl.cryptId.data(), std::min(impl.cryptId.size(), kCryptIdChars));
    return head;
}

} // namespace

uint32_t CKitstoreMng::Save(const char16_t *path) const
{
    std::string utf8;
    if (!PathToUtf8(path, utf8))
        return kErrorInvalidParameter;
    return Save(utf8.c_str());
}

uint32_t CKitstoreMng::Save(const char *path) const
{
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    // Empty paths and over-large counts are refused before any temporary file is created, so
    // nothing is left in the folder.
    if (path == nullptr || *path == '\0' || !CountsFit(*impl_))
        return kErrorInvalidParameter;
    return Guarded([&]() -> uint32_t {
        PackageWriter writer;
        // The body starts at kBodyOffset; the bytes before it are written last, by WriteHead.
        if (uint32_t status = writer.Create(path, kBodyOffset))
            return status;
        // Order matters. The head needs the table offsets and the body's running check, so it
        // comes after both, and Replace runs only once Finish has succeeded.
        uint32_t status = SaveCameras(writer);
        if (status == 0)
            status = SaveComponents(writer);
        if (status == 0)
            status = writer.WriteHead(Head(*impl_, writer), kCheckOffset, kFileCheck);
        if (status == 0)
            status = writer.Finish();
        // An unfinished temporary file is deleted with the writer; a finished one that cannot
        // take the target's place stays beside it.
        return status != 0 ? status : writer.Replace();
    });
}

uint32_t CKitstoreMng::SaveCameras(PackageWriter &writer) const
{
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    // Cameras are the first thing in the body, so their table starts at kBodyOffset, as the tests
    // expect.
    writer.cameraTable = static_cast<uint32_t>(writer.Position());
    for (const std::string &camera : impl_->cameras) {
        uint8_t record[kCameraRecordSize] = {};
        // At most kCameraNameMax bytes are copied and the rest stays zero. A 70-character name
        // comes back as 63, so each record keeps a terminating zero.
        std::memcpy(record, camera.data(), std::min(camera.size(), kCameraNameMax));
        if (uint32_t status = writer.Write(record, sizeof record))
            return status;
    }
    return 0;
}

uint32_t CKitstoreMng::SaveComponents(PackageWriter &writer) const
{
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    // Each SaveComponent call appends exactly one offset, in index order; SaveCompDesc reads them
    // back by the same index.
    writer.dataOffsets.clear();
    for (size_t i = 0; i < impl_->components.size(); ++i) {
        if (uint32_t status = SaveComponent(writer, static_cast<int>(i)))
            return status;
    }
    if (!FitsOffset(writer.Position()))
        return kErrorInvalidParameter;
    // Descriptors follow all component bodies, so every data offset they store is already known.
    writer.descriptorTable = static_cast<uint32_t>(writer.Position());
    for (size_t i = 0; i < impl_->components.size(); ++i) {
        if (uint32_t status = SaveCompDesc(writer, static_cast<int>(i)))
            return status;
    }
    return 0;
}

uint32_t CKitstoreMng::SaveComponent(PackageWriter &writer, int index) const
{
    if (impl_ == nullptr || index < 0 || size_t(index) >= impl_->components.size())
        return kErrorInvalidParameter;
    const Component &component = impl_->components[size_t(index)];
    if (!FitsOffset(writer.Position()))
        return kErrorInvalidParameter;
    // The offset is recorded before the bytes are written, after being checked against 32 bits.
    writer.dataOffsets.push_back(static_cast<uint32_t>(writer.Position()));
    uint32_t status = writer.Write(component.data.get(), component.length);
    // Layout is data, padding, then interface records, padded again. Five bytes at 1472 end at
    // 1477 and pad to 1480; two 6-byte records reach 1492, already a word boundary, where the next
    // component starts.
    if (status == 0)
        status = writer.PadToWord();
    for (int i = 0; status == 0 && i < component.interfaces.GetCount(); ++i) {
        uint16_t target = 0, identifier = 0, release = 0;
        component.interfaces.Get(i, target, identifier, release);
        uint8_t record[kInterfaceRecordSize];
        PutU16(record, target);
        PutU16(record + 2, identifier);
        PutU16(record + 4, release);
        status = writer.Write(record, sizeof record);
    }
    return status != 0 ? status : writer.PadToWord();
}

uint32_t CKitstoreMng::SaveCompDesc(PackageWriter &writer, int index) const
{
    // Also refused when SaveComponent has not yet recorded this index's data offset.
    if (impl_ == nullptr || index < 0 || size_t(index) >= impl_->components.size()
        || size_t(index) >= writer.dataOffsets.size())
        return kErrorInvalidParameter;
    const Component &component = impl_->components[size_t(index)];
    const CCompDesc &desc = component.desc;
    uint8_t record[kDescRecordSize] = {};
    PutText16(record + kDescNameOffset, desc.name, kDescNameChars);
    const uint16_t fields[]
        = {desc.kind, desc.flags, desc.identifier, desc.release, desc.target, desc.reserved};
    for (size_t i = 0; i < 6; ++i)
        PutU16(record + kDescFieldsOffset + 2 * i, fields[i]);
    PutU32(record + kDescAddressOffset, desc.loadAddress);
    PutText16(record + kDescTextOffset, desc.description, kDescTextChars);
    PutU32(record + kDescDataOffset, writer.dataOffsets[size_t(index)]);
    PutU32(record + kDescDataLength, component.length);
    // The data check covers the stored length only, the same span LoadComponents checks on load.
    PutU32(record + kDescDataCheck, XorWords(component.data.get(), component.length));
    PutU32(record + kDescInterfaceCount, static_cast<uint32_t>(component.interfaces.GetCount()));
    return writer.Write(record, sizeof record);
}
