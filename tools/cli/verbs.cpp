/*
 * Runs the info and send verbs over a CliSession. Each verb connects first, returns
 * kExitNoConnection when that fails, and otherwise returns an exit status. RunInfo prints the
 * camera's information either as indented JSON or as labelled lines. RunSend runs each given line
 * through the session and prints what comes back; a "-" switches to reading lines from standard
 * input.
 */
#include "verbs.h"

#include <nlohmann/json.hpp>

#include <iostream>

namespace camvoy::cli {

int RunInfo(CliSession &session, const GlobalOptions &options)
{
    if (!session.Connect())
        return kExitNoConnection;
    // When Information() gives no value, a default CameraInformation is printed, so info still
    // succeeds, just with empty fields.
    const session::CameraInformation information
        = session.Information().value_or(session::CameraInformation {});
    const std::string family = FamilyName(information.family);
    const std::string protocol = ProtocolName(session.Session().Kind());
    if (options.json) {
        nlohmann::json object = {
            {"cameraId", information.identity},
            {"userIdentification", information.userIdentification},
            {"softwareVersion", information.versions},
            {"cfgFile", information.descriptionPath},
            {"family", family},
            {"protocolKind", static_cast<uint32_t>(session.Session().Kind())},
            {"protocol", protocol},
        };
        // Indent of 2; the replace handler puts a replacement character where camera strings hold
        // invalid UTF-8 instead of throwing.
        std::cout << object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        std::cout << "Camera ID: " << information.identity << "\n"
                  << "User identification: " << information.userIdentification << "\n"
                  << "Software version: " << information.versions << "\n"
                  << "Cfg File: " << information.descriptionPath << "\n"
                  << "Family: " << family << "\n"
                  << "Protocol: " << protocol << "\n";
    }
    return kExitOk;
}

int RunSend(CliSession &session, const std::vector<std::string> &lines)
{
    if (!session.Connect())
        return kExitNoConnection;
    // A failed line only sets the status; later lines still run, so the exit status tells whether
    // any line failed.
    int status = kExitOk;
    auto run = [&](const std::string &line) {
        bool failed = false;
        for (const PrintedLine &printed : session.RunLine(line, failed))
            std::cout << printed.text << "\n";
        // Flushing per line shows each reply before the next line from standard input is read.
        std::cout.flush();
        if (failed)
            status = kExitLineFailed;
    };
    for (const std::string &line : lines) {
        if (line != "-") {
            run(line);
            continue;
        }
        // Reads to end of input, so a second "-" finds standard input exhausted and runs nothing.
        for (std::string typed; std::getline(std::cin, typed);) {
            // Drops a trailing carriage return so CRLF input works; blank lines are skipped.
            if (!typed.empty() && typed.back() == '\r')
                typed.pop_back();
            if (!typed.empty())
                run(typed);
        }
    }
    return status;
}

} // namespace camvoy::cli
