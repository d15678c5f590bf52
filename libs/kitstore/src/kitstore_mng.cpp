// The package in memory: camera names, components, comment, options and identifier.
#include "camvoy/errors.h"
#include "camvoy/file_image.h"
#include "camvoy/text.h"
#include "kitstore_impl.h"
#include "package_format.h"

#include <algorithm>
#include <cstring>

using namespace camvoy::kitstore;
using camvoy::support::kErrorInvalidParameter;
using camvoy::support::kErrorNotEnoughMemory;
using camvoy::support::kErrorNotSupported;

namespace camvoy::kitstore {

// At least one byte is allocated, so a successful copy is never null even for length 0; callers
// treat null as out of memory.
std::unique_ptr<uint8_t[]> CopyBytes(const void *data, uint32_t length)
{
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[length == 0 ? 1 : length]);
    if (copy != nullptr && length > 0)
        std::memcpy(copy.get(), data, length);
    return copy;
}

bool PathToUtf8(const char16_t *path, std::string &out)
{
    if (path == nullptr)
        return false;
    // A false result means the UTF-16 text could not be converted.
    auto converted = support::Utf16ToUtf8(path);
    if (!converted)
        return false;
    out = std::move(*converted);
    return true;
}

} // namespace camvoy::kitstore

namespace {

// Checking `index >= 0` first keeps a negative index from wrapping to a huge `size_t`.
bool ValidIndex(int index, size_t count)
{
    return index >= 0 && size_t(index) < count;
}

// Copies a text into a caller's buffer of `size` units, cut to fit and always terminated.
template<typename Char> uint32_t CopyOut(std::basic_string_view<Char> text, Char *buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return kErrorInvalidParameter;
    // One unit is kept for the terminator. For example, a 10-character text with `size` 4 copies 3
    // characters and sets `buffer[3]` to 0.
    const size_t n = std::min(text.size(), size_t(size) - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return 0;
}

// A caller's UTF-16 text, read no further than `limit` characters.
std::u16string BoundedText(const char16_t *text, size_t limit)
{
    // Scanning stops at `limit` even without a NUL, so a 600-character comment is stored as its
    // first 512 characters.
    size_t n = 0;
    while (n < limit && text[n] != 0)
        ++n;
    return std::u16string(text, n);
}

// The CCompInterf copy assignment leaves its target unchanged when memory runs out, so an unequal
// count after copying means failure. A null data copy means the same.
uint32_t CloneComponent(const Component &from, Component &to)
{
    to.desc = from.desc;
    to.interfaces = from.interfaces;
    to.length = from.length;
    to.data = CopyBytes(from.data.get(), from.length);
    const bool complete
        = to.data != nullptr && to.interfaces.GetCount() == from.interfaces.GetCount();
    return complete ? 0u : uint32_t {kErrorNotEnoughMemory};
}

// A deep copy of a whole package; null without memory.
camvoy::kitstore::PackageData *Clone(const camvoy::kitstore::PackageData &from)
{
    auto *to = new (std::nothrow) camvoy::kitstore::PackageData;
    if (to == nullptr)
        return nullptr;
    const uint32_t status = Guarded([&]() -> uint32_t {
        to->cameras = from.cameras;
        to->comment = from.comment;
        to->options = from.options;
        to->cryptId = from.cryptId;
        // The vector is sized first and each element is then filled in place by CloneComponent.
        to->components.resize(from.components.size());
        for (size_t i = 0; i < from.components.size(); ++i) {
            if (uint32_t s = CloneComponent(from.components[i], to->components[i]))
                return s;
        }
        return 0;
    });
    // A partly built copy is discarded, so callers get either a complete package or null.
    if (status != 0) {
        delete to;
        return nullptr;
    }
    return to;
}

} // namespace

// `impl_` is null if allocation fails; every method checks for this and answers with a status or a
// zero count.
CKitstoreMng::CKitstoreMng()
    : impl_(new (std::nothrow) PackageData)
{
}

// A source without data gives a fresh empty package. Clone may also return null, leaving this
// object without data.
CKitstoreMng::CKitstoreMng(const CKitstoreMng &other)
    : impl_(other.impl_ != nullptr ? Clone(*other.impl_) : new (std::nothrow) PackageData)
{
}

CKitstoreMng &CKitstoreMng::operator=(const CKitstoreMng &other)
{
    if (this == &other || other.impl_ == nullptr)
        return *this;
    // Left unchanged when the copy cannot be made.
    if (PackageData *copy = Clone(*other.impl_)) {
        delete impl_;
        impl_ = copy;
    }
    return *this;
}

CKitstoreMng::~CKitstoreMng()
{
    delete impl_;
}

uint32_t CKitstoreMng::Reset()
{
    // The crypt identifier and the load-failure text are not touched here.
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    impl_->comment.clear();
    impl_->options = 0;
    impl_->cameras.clear();
    impl_->components.clear();
    return 0;
}

uint32_t CKitstoreMng::AddCamera(const char *name, int *index)
{
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    if (name == nullptr)
        return kErrorInvalidParameter;
    return Guarded([&]() -> uint32_t {
        // strnlen stops at 63, so longer names are cut, and the caller's text need not be
        // terminated past that point.
        impl_->cameras.emplace_back(name, strnlen(name, kCameraNameMax));
        if (index != nullptr)
            *index = static_cast<int>(impl_->cameras.size() - 1);
        return 0;
    });
}

uint32_t CKitstoreMng::GetCamera(int index, char *buffer, int size) const
{
    if (impl_ == nullptr || !ValidIndex(index, impl_->cameras.size()))
        return kErrorInvalidParameter;
    return CopyOut(std::string_view(impl_->cameras[size_t(index)]), buffer, size);
}

int CKitstoreMng::GetCameraCount() const
{
    return impl_ == nullptr ? 0 : static_cast<int>(impl_->cameras.size());
}

uint32_t CKitstoreMng::RemoveCamera(int index)
{
    if (impl_ == nullptr || !ValidIndex(index, impl_->cameras.size()))
        return kErrorInvalidParameter;
    impl_->cameras.erase(impl_->cameras.begin() + index);
    return 0;
}

uint32_t CKitstoreMng::RemoveAllCameras()
{
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    impl_->cameras.clear();
    return 0;
}

uint32_t CKitstoreMng::AddComponent(const CCompDesc &desc, const CCompInterf &interfaces,
    const void *data, uint32_t length, int *index)
{
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    // Null data is accepted only with length 0; CopyBytes still allocates one byte for it.
    if (data == nullptr && length > 0)
        return kErrorInvalidParameter;
    return Guarded([&]() -> uint32_t {
        // The component is built completely before it is appended, so any failure leaves the list
        // unchanged.
        Component component;
        component.desc = desc;
        component.interfaces = interfaces;
        component.length = length;
        component.data = CopyBytes(data, length);
        if (component.data == nullptr || component.interfaces.GetCount() != interfaces.GetCount())
            return kErrorNotEnoughMemory;
        // A failed push_back throws bad_alloc, which Guarded turns into 8. The moved unique_ptr
        // keeps its buffer address, so earlier GetComponentData pointers survive growth of the
        // vector.
        impl_->components.push_back(std::move(component));
        if (index != nullptr)
            *index = static_cast<int>(impl_->components.size() - 1);
        return 0;
    });
}

// A null or malformed path gives 87 before any file is opened.
uint32_t CKitstoreMng::AddComponent(
    const CCompDesc &desc, const CCompInterf &interfaces, const char16_t *path, int *index)
{
    std::string utf8;
    if (!PathToUtf8(path, utf8))
        return kErrorInvalidParameter;
    return AddComponent(desc, interfaces, utf8.c_str(), index);
}

uint32_t CKitstoreMng::AddComponent(
    const CCompDesc &desc, const CCompInterf &interfaces, const char *path, int *index)
{
    if (path == nullptr)
        return kErrorInvalidParameter;
    return Guarded([&]() -> uint32_t {
        // The inner AddComponent copies the file's bytes before `file` is destroyed at the end of
        // this lambda.
        camvoy::support::FileImage file;
        if (uint32_t status = file.Open(path))
            return status;
        // Data lengths are 32-bit in the package file.
        if (file.Size() > UINT32_MAX)
            return kErrorInvalidParameter;
        return AddComponent(
            desc, interfaces, file.Data(), static_cast<uint32_t>(file.Size()), index);
    });
}

uint32_t CKitstoreMng::GetComponentDesc(int index, CCompDesc &desc) const
{
    if (impl_ == nullptr || !ValidIndex(index, impl_->components.size()))
        return kErrorInvalidParameter;
    desc = impl_->components[size_t(index)].desc;
    return 0;
}

uint32_t CKitstoreMng::SetComponentDesc(int index, const CCompDesc &desc)
{
    if (impl_ == nullptr || !ValidIndex(index, impl_->components.size()))
        return kErrorInvalidParameter;
    // Only the descriptor changes; the data and interface list stay as they were.
    impl_->components[size_t(index)].desc = desc;
    return 0;
}

uint32_t CKitstoreMng::GetComponentInterfaces(int index, CCompInterf &interfaces) const
{
    if (impl_ == nullptr || !ValidIndex(index, impl_->components.size()))
        return kErrorInvalidParameter;
    const CCompInterf &own = impl_->components[size_t(index)].interfaces;
    // A failed copy assignment leaves the caller's object unchanged, so the counts are compared to
    // detect it.
    interfaces = own;
    return interfaces.GetCount() == own.GetCount() ? 0u : uint32_t {kErrorNotEnoughMemory};
}

uint32_t CKitstoreMng::GetComponentData(int index, const uint8_t **data, uint32_t *length) const
{
    if (impl_ == nullptr || !ValidIndex(index, impl_->components.size()) || data == nullptr
        || length == nullptr)
        return kErrorInvalidParameter;
    // The pointer refers to the component's own buffer; erase, clear or reset frees it.
    const Component &component = impl_->components[size_t(index)];
    *data = component.data.get();
    *length = component.length;
    return 0;
}

int CKitstoreMng::GetComponentCount() const
{
    return impl_ == nullptr ? 0 : static_cast<int>(impl_->components.size());
}

uint32_t CKitstoreMng::RemoveComponent(int index)
{
    if (impl_ == nullptr || !ValidIndex(index, impl_->components.size()))
        return kErrorInvalidParameter;
    // Later components move down one index.
    impl_->components.erase(impl_->components.begin() + index);
    return 0;
}

uint32_t CKitstoreMng::RemoveAllComponents()
{
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    impl_->components.clear();
    return 0;
}

uint32_t CKitstoreMng::SetPackageComment(const char16_t *text)
{
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    if (text == nullptr)
        return kErrorInvalidParameter;
    return Guarded([&]() -> uint32_t {
        impl_->comment = BoundedText(text, kCommentChars);
        return 0;
    });
}

uint32_t CKitstoreMng::GetPackageComment(char16_t *buffer, int size) const
{
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    return CopyOut(std::u16string_view(impl_->comment), buffer, size);
}

uint32_t CKitstoreMng::SetPackageOptions(uint32_t value)
{
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    impl_->options = value;
    return 0;
}

uint32_t CKitstoreMng::GetPackageOptions(uint32_t *value) const
{
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    if (value == nullptr)
        return kErrorInvalidParameter;
    *value = impl_->options;
    return 0;
}

uint32_t CKitstoreMng::SetPackageCryptID(const char16_t *text)
{
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    if (text == nullptr)
        return kErrorInvalidParameter;
    // The text is stored first. A store failure is reported as such; otherwise the call still
    // answers 50.
    const uint32_t status = Guarded([&]() -> uint32_t {
        impl_->cryptId = BoundedText(text, kCryptIdChars);
        return 0;
    });
    return status != 0 ? status : kErrorNotSupported;
}

uint32_t CKitstoreMng::GetPackageCryptID(char16_t *buffer, int size) const
{
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    const uint32_t status = CopyOut(std::u16string_view(impl_->cryptId), buffer, size);
    return status != 0 ? status : kErrorNotSupported;
}

uint32_t CKitstoreMng::GetLoadFailure(char *buffer, int size) const
{
    if (impl_ == nullptr)
        return kErrorNotEnoughMemory;
    // An empty failure text gives "" in the buffer.
    return CopyOut(std::string_view(impl_->loadFailure), buffer, size);
}
