/*
 * Converts between the exported fixed-array port records, in 8-bit and UTF-16 form, and the
 * library's PortSpec. Templates do the work once for both record types: FieldText reads a text
 * field only when its terminator lies inside the array, and SetField writes text back through
 * CopyToFixed. The public overloads only choose the record type. Enumeration calls FitsRecords to
 * drop ports whose name or path could not be written into either form.
 */
#include "descriptor.h"

#include "camvoy/text.h"

namespace camvoy::portway {

using support::BoundedLength;
using support::CopyToFixed;

namespace {

template<size_t N> std::optional<std::string> FieldText(const char16_t (&field)[N])
{
    // N limits the search for the terminator to the array itself.
    const auto length = BoundedLength(field, N);
    if (!length)
        return std::nullopt;
    // The text is turned from UTF-16 into UTF-8 here, and the converter's result is passed on as
    // it is.
    return support::Utf16ToUtf8(std::u16string_view(field, *length));
}

template<size_t N> std::optional<std::string> FieldText(const char (&field)[N])
{
    const auto length = BoundedLength(field, N);
    if (!length)
        return std::nullopt;
    // An 8-bit field is copied byte for byte, and its encoding is never checked.
    return std::string(field, *length);
}

template<size_t N> bool SetField(char16_t (&field)[N], const std::string &text)
{
    const auto wide = support::Utf8ToUtf16(text);
    // Text that cannot be turned into UTF-16 gives false before anything is copied.
    return wide && CopyToFixed(field, N, *wide);
}

template<size_t N> bool SetField(char (&field)[N], const std::string &text)
{
    return CopyToFixed(field, N, text);
}

template<typename Info> std::optional<PortSpec> FromInfo(const Info &info)
{
    auto name = FieldText(info.name);
    auto path = FieldText(info.path);
    // Both fields are read before either is checked, and one bad field refuses the whole record.
    if (!name || !path)
        return std::nullopt;
    PortSpec spec;
    spec.type = info.type;
    spec.name = std::move(*name);
    spec.path = std::move(*path);
    spec.index = info.index;
    spec.baud = info.baud;
    spec.dataBits = info.dataBits;
    spec.parity = info.parity;
    spec.stopBits = info.stopBits;
    spec.flags = info.flags;
    return spec;
}

template<typename Info> bool ToInfo(const PortSpec &spec, Info &info)
{
    // The size field gets the size of the record form being filled.
    info.size = sizeof(Info);
    info.type = spec.type;
    info.baud = spec.baud;
    info.dataBits = spec.dataBits;
    info.parity = spec.parity;
    info.stopBits = spec.stopBits;
    info.flags = spec.flags;
    // The name is written before the path, so a path that does not fit leaves the name and the
    // numeric fields already written.
    return SetField(info.name, spec.name) && SetField(info.path, spec.path);
}

} // namespace

std::optional<PortSpec> SpecFromInfo(const SC_PORTINFOW &info)
{
    return FromInfo(info);
}
std::optional<PortSpec> SpecFromInfo(const SC_PORTINFOA &info)
{
    return FromInfo(info);
}
bool InfoFromSpec(const PortSpec &spec, SC_PORTINFOW &info)
{
    return ToInfo(spec, info);
}
bool InfoFromSpec(const PortSpec &spec, SC_PORTINFOA &info)
{
    return ToInfo(spec, info);
}

// For example, a 63-byte name fits the capacity of 64 together with its terminator, but a 64-byte
// name does not.
bool FitsRecords(const PortSpec &spec)
{
    // UTF-8 never needs fewer units than UTF-16, so fitting the 8-bit record is enough.
    return spec.name.size() < kNameCapacity && spec.path.size() < kPathCapacity
        && support::Utf8ToUtf16(spec.name) && support::Utf8ToUtf16(spec.path);
}

} // namespace camvoy::portway
