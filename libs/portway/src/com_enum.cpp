// Lists the machine's real serial ports from sysfs: USB serial and ACM adapters, and native
// UARTs that report a port type. Virtual terminals and pseudo-terminals have no place there.
#include "com_enum.h"
#include "descriptor.h"
#include "line_settings.h"
#include "portway.h"

#include "camvoy/errors.h"
#include "camvoy/unique_fd.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <unistd.h>

namespace camvoy::portway {

using namespace support;
namespace fs = std::filesystem;

namespace {

std::string LinkTarget(const fs::path &link)
{
    std::error_code error;
    return fs::read_symlink(link, error).filename().string();
}

// The serial core's "type" attribute: 0 stands for a UART slot with no hardware behind it.
bool ReportsPortType(const fs::path &entry)
{
    std::ifstream file(entry / "type");
    long type = 0;
    return file >> type && type > 0;
}

bool IsSerialPort(const fs::path &entry)
{
    std::error_code error;
    if (!fs::exists(entry / "device", error))
        return false;
    return ReportsPortType(entry) || LinkTarget(entry / "device" / "subsystem") == "usb-serial"
        || LinkTarget(entry / "device" / "driver") == "cdc_acm";
}

// Names differing only in their trailing number sort by its value: ttyS2 before ttyS10.
bool NameBefore(const std::string &a, const std::string &b)
{
    auto split = [](const std::string &name) {
        size_t stem = name.size();
        while (stem > 0 && std::isdigit(static_cast<unsigned char>(name[stem - 1])))
            --stem;
        const std::string digits = name.substr(stem, 9); // at most nine digits fit the count
        return std::make_tuple(name.substr(0, stem), digits.empty() ? 0 : std::stoul(digits), name);
    };
    return split(a) < split(b);
}

// A device that cannot be opened (held exclusively, no permission) shows 9600 8N1.
LineSettings CurrentSettings(const std::string &devicePath)
{
    const support::UniqueFd fd(
        ::open(devicePath.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return {};
    const std::optional<LineSettings> settings = ReadLineSettings(fd.Get());
    return settings.value_or(LineSettings {});
}

std::optional<PortSpec> DescribePort(const std::string &name, const std::string &devRoot)
{
    PortSpec spec;
    spec.type = SC_TYPE_COM;
    spec.name = name;
    spec.path = devRoot + "/" + name;
    if (!FitsRecords(spec))
        return std::nullopt;
    const LineSettings settings = CurrentSettings(spec.path);
    spec.baud = settings.baud;
    spec.dataBits = settings.dataBits;
    spec.parity = settings.parity;
    spec.stopBits = settings.stopBits;
    spec.flags = 0;
    return spec;
}

} // namespace

uint32_t ListComPorts(const ComRoots &roots, size_t room, std::vector<PortSpec> &ports)
{
    const fs::path classDir = fs::path(roots.sysfs) / "class" / "tty";
    std::error_code error;
    fs::directory_iterator it(classDir, error);
    if (error)
        return ErrorFromErrno(error.value());
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            return ErrorFromErrno(error.value());
        if (IsSerialPort(it->path()))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end(), NameBefore);
    for (const std::string &name : names) {
        if (room == 0)
            break;
        std::optional<PortSpec> spec = DescribePort(name, roots.dev);
        if (!spec)
            continue;
        ports.push_back(std::move(*spec));
        --room;
    }
    return kErrorSuccess;
}

} // namespace camvoy::portway
