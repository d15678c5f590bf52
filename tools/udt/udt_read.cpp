// The commands that read a package: list, verify and extract.
#include "kitstore.h"
#include "udt.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace udt {

namespace {

// The package's own explanation is appended only when it wrote a non-empty text into the 256-byte
// buffer.
std::string LoadError(const std::string &path, uint32_t status, const CKitstoreMng &package)
{
    char check[256];
    package.GetLoadFailure(check, sizeof check);
    std::string message = path + ": refused (error " + std::to_string(status) + ")";
    if (check[0] != '\0')
        message += ": " + std::string(check);
    return message;
}

// Fail has already printed the message by the time this returns false, so callers only return 1.
bool LoadPackage(const std::string &path, CKitstoreMng &package)
{
    const uint32_t status = package.Load(path.c_str());
    if (status == 0)
        return true;
    Fail(LoadError(path, status, package));
    return false;
}

// Kinds without a name show as "unknown"; PrintComponent prints the number beside it.
std::string KindName(uint16_t kind)
{
    switch (kind) {
    case kCompKindBinary:
        return "binary";
    case kCompKindHex:
        return "Intel HEX";
    case kCompKindJtag:
        return "JTAG byte code";
    default:
        return "unknown";
    }
}

// When neither known bit is set, the component reads as "always written". Any other bits show only
// in the hexadecimal value.
std::string FlagNames(uint16_t flags)
{
    std::string names;
    if (flags & kCompFlagOptional)
        names += "optional";
    if (flags & kCompFlagBackup)
        names += names.empty() ? "backup" : ", backup";
    return names.empty() ? "always written" : names;
}

void PrintInterfaces(const CCompInterf &interfaces)
{
    if (interfaces.GetCount() == 0) {
        std::printf("    interfaces:   none\n");
        return;
    }
    // Only the first row carries the label. Later rows are indented to line up beneath it.
    for (int i = 0; i < interfaces.GetCount(); ++i) {
        uint16_t target = 0, identifier = 0, release = 0;
        interfaces.Get(i, target, identifier, release);
        std::printf("    %s target %u, identifier 0x%04X, release %s\n",
            i == 0 ? "interfaces:  " : "             ", target, identifier,
            FormatRelease(release).c_str());
    }
}

// The getters' statuses are not checked. data and length start at null and 0.
void PrintComponent(const CKitstoreMng &package, int index)
{
    CCompDesc desc;
    CCompInterf interfaces;
    const uint8_t *data = nullptr;
    uint32_t length = 0;
    package.GetComponentDesc(index, desc);
    package.GetComponentInterfaces(index, interfaces);
    package.GetComponentData(index, &data, &length);
    std::printf("  #%d %s\n", index, ToUtf8(desc.name).c_str());
    std::printf("    kind:         %u (%s)\n", desc.kind, KindName(desc.kind).c_str());
    std::printf("    flags:        0x%04X (%s)\n", desc.flags, FlagNames(desc.flags).c_str());
    std::printf("    identifier:   0x%04X\n", desc.identifier);
    std::printf("    release:      %s\n", FormatRelease(desc.release).c_str());
    std::printf("    target:       %u\n", desc.target);
    std::printf("    load address: 0x%08X\n", desc.loadAddress);
    std::printf("    data length:  %u\n", length);
    std::printf("    description:  %s\n", ToUtf8(desc.description).c_str());
    PrintInterfaces(interfaces);
}

} // namespace

int List(const Args &args)
{
    if (args.size() != 1)
        return Fail("usage: camvoy-udt list FILE");
    CKitstoreMng package;
    if (!LoadPackage(args[0], package))
        return 1;
    // The 513 units hold the 512-unit comment limit that Create enforces, plus a terminator.
    char16_t comment[513];
    uint32_t options = 0;
    package.GetPackageComment(comment, 513);
    package.GetPackageOptions(&options);
    std::printf("Comment: %s\n", ToUtf8(comment).c_str());
    std::printf("Options: 0x%08X\n", options);
    std::printf("Cameras (%d):\n", package.GetCameraCount());
    for (int i = 0; i < package.GetCameraCount(); ++i) {
        // 64 bytes fit the 63-byte camera names that Create accepts, plus a terminator.
        char name[64];
        package.GetCamera(i, name, sizeof name);
        std::printf("  %s\n", name);
    }
    std::printf("Components (%d):\n", package.GetComponentCount());
    for (int i = 0; i < package.GetComponentCount(); ++i)
        PrintComponent(package, i);
    return 0;
}

int Verify(const Args &args)
{
    if (args.size() != 1)
        return Fail("usage: camvoy-udt verify FILE");
    CKitstoreMng package;
    if (!LoadPackage(args[0], package))
        return 1;
    std::printf("%s: OK (%d cameras, %d components)\n", args[0].c_str(), package.GetCameraCount(),
        package.GetComponentCount());
    return 0;
}

int Extract(const Args &args)
{
    if (args.size() != 3)
        return Fail("usage: camvoy-udt extract FILE INDEX OUT");
    // The index is parsed before the package is loaded, so a bad index fails without reading the
    // file. The 0xFFFF cap keeps the cast to int in range.
    const auto index = ParseNumber(args[1], 0xFFFF);
    if (!index)
        return Fail("bad component index \"" + args[1] + "\"");
    CKitstoreMng package;
    if (!LoadPackage(args[0], package))
        return 1;
    const uint8_t *data = nullptr;
    uint32_t length = 0;
    // Any nonzero status is reported as a missing index, together with the package's component
    // count.
    if (package.GetComponentData(static_cast<int>(*index), &data, &length) != 0)
        return Fail("no component " + args[1] + " (the package has "
            + std::to_string(package.GetComponentCount()) + ")");
    FILE *out = std::fopen(args[2].c_str(), "wb");
    if (out == nullptr)
        return Fail(args[2] + ": " + std::strerror(errno));
    const bool written = std::fwrite(data, 1, length, out) == length;
    // errno is saved right after fwrite because fclose may overwrite it. A short write reports
    // fwrite's error; otherwise fclose's error is reported.
    const int error = errno;
    if (std::fclose(out) != 0 || !written) {
        // The partly written output is deleted, so a failed extract leaves no file behind.
        std::remove(args[2].c_str());
        return Fail(args[2] + ": " + std::strerror(written ? errno : error));
    }
    return 0;
}

} // namespace udt
