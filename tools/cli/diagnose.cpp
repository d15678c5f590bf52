// `ports` and `diagnose`: what the port dialog would list, and why a camera does (not)
// answer on the configured port.
#include "verbs.h"

#include "core/error_display.h"
#include "core/error_numbers.h"
#include "session/connection/probe_steps.h"

#include "camvoy/text.h"

#include <portway.h>

#include <array>
#include <iostream>

namespace camvoy::cli {

namespace {

// The rates of the port dialog's list.
constexpr std::array<uint32_t, 6> kRates = {9600, 19200, 38400, 57600, 115200, 230400};
// Capacity of the buffer RunPorts hands to SC_EnumPortsW; the vector there is sized to this same
// constant, so the count passed always matches the storage.
constexpr int32_t kMostPorts = 256;

// Turns a fixed UTF-16 field into UTF-8. An empty string comes back both when no length is found
// within capacity and when the conversion fails, so a damaged field prints as blank instead of
// stopping the verb.
std::string Text(const char16_t *fixed, size_t capacity)
{
    const std::optional<size_t> length = support::BoundedLength(fixed, capacity);
    if (!length)
        return {};
    return support::Utf16ToUtf8(std::u16string_view(fixed, *length)).value_or("");
}

// A port that cannot be opened: missing, no permission or held by another program.
void ExplainOpenFailure(uint32_t code, const std::string &path)
{
    if (code == core::kErrorFileNotFound) {
        std::cout << path << ": missing (no such device; is the adapter plugged in?)\n";
    } else if (code == core::kErrorAccessDenied || code == core::kErrorDeviceInUse) {
        // A refused permission and a port held by another program share one hint; the tests expect
        // a diagnose run on a held port to print "is busy".
        std::cout << PortAccessHint(path) << "\n";
    } else {
        std::cout << path << ": " << core::ErrorText(code) << "\n";
    }
}

} // namespace

int RunPorts(CliSession &session)
{
    std::vector<SC_PORTINFOW> ports(kMostPorts);
    const std::u16string paths = support::Utf8ToUtf16(session.Settings().clPaths).value_or(u"");
    const int32_t found
        = SC_EnumPortsW(ports.data(), kMostPorts, SC_ENUM_COM | SC_ENUM_CAMERALINK, paths.c_str());
    // A negative count means the enumeration failed; its reason is read from the library's last
    // error, and the verb exits as for no connection.
    if (found < 0) {
        std::cerr << core::ErrorText(SC_GetLastErrorW(-1)) << "\n";
        return kExitNoConnection;
    }
    // Only the first found entries were filled in; each prints as name, a tab, then path.
    for (int32_t i = 0; i < found; ++i) {
        const SC_PORTINFOW &port = ports[static_cast<size_t>(i)];
        std::cout << Text(port.name, std::size(port.name)) << "\t"
                  << Text(port.path, std::size(port.path)) << "\n";
    }
    return kExitOk;
}

int RunDiagnose(CliSession &session, const GlobalOptions &)
{
    // A copy: the probe loop overwrites its baud for each rate, and the session's settings stay
    // untouched.
    SC_PORTINFOW port = session.Settings().port;
    const std::string name = Text(port.name, std::size(port.name));
    const std::string path = Text(port.path, std::size(port.path));
    std::cout << "Port " << name << " (" << path << "), configured at " << port.baud << " baud\n";

    // Opened and closed at once only to tell open failures (missing, busy, no permission) apart
    // from a camera that is silent at every rate.
    const int32_t open = SC_OpenPortW(&port);
    if (open == -1) {
        ExplainOpenFailure(SC_GetLastErrorW(-1), path);
        return kExitNoConnection;
    }
    SC_ClosePortW(open);
    std::cout << path << ": opens\n";

    const session::AppSettings &settings = session.Settings();
    const uint32_t detection = session::DetectionBits(settings);
    std::optional<uint32_t> answeringRate;
    for (const session::ProbeStep &step : session::ProbeSteps()) {
        // Steps switched off in the settings are reported and skipped, not probed.
        if ((detection & step.detect) == 0) {
            std::cout << step.name << ": detection is off in the settings\n";
            continue;
        }
        // Every rate is tried even after one answers, so the report lists all six rates for each
        // enabled step.
        for (uint32_t rate : kRates) {
            port.baud = rate;
            session::IdentificationText identification {};
            const session::ProbeOutcome outcome = step.open(port, identification);
            if (outcome.code == 0) {
                step.close(outcome.handle);
                // A protocol without identification text answers its opening test only.
                std::cout << step.name << " at " << rate << " baud: answered";
                if (identification[0] != '\0')
                    std::cout << " \"" << identification.data() << "\"";
                std::cout << "\n";
                // value_or keeps the first rate that answered: if one camera answers at 57600 and
                // again at 115200, 57600 is the rate suggested.
                answeringRate = answeringRate.value_or(rate);
                continue;
            }
            // A not-connected code means silence at that rate and prints as "nothing answered";
            // any other code prints its error text.
            const uint32_t code = core::CameraCode(outcome.code, step.errorBase);
            std::cout << step.name << " at " << rate << " baud: "
                      << (code == core::kErrorDeviceNotConnected ? "nothing answered"
                                                                 : core::ErrorText(code))
                      << "\n";
        }
    }
    if (!answeringRate) {
        std::cout << "No camera answered. Check the cable, the power and the port.\n";
        return kExitNoConnection;
    }
    std::cout << "To connect: camvoy-cli --port " << name << " --baud " << *answeringRate
              << " info\n";
    return kExitOk;
}

} // namespace camvoy::cli
