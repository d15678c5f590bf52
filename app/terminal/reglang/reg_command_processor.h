// Runs parsed register commands: checks access rights, cuts transfers into requests the
// binary protocol can carry, sends each through the terminal's request channel and prints
// the answers to the message sink. Errors are printed too and kept as the last error.
//
// The channel is synchronous: it returns once the driver has answered, and the driver
// answers by calling SetResult before that. Runs on the terminal's thread only.
#pragma once

#include "terminal/reglang/reg_command.h"
#include "terminal/terminal_request.h"
#include "terminal/terminal_sink.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace camvoy::terminal {

class CRegCommandProcessor {
public:
    using RequestChannel = std::function<void(tRegAccessRequest &request, bool notifyPages)>;

    CRegCommandProcessor(CTerminalSink &sink, CRegisterMap *map, RequestChannel channel);

    void SetRegisterMap(CRegisterMap *map) { m_map = map; }
    // Runs the command; returns the last error (0 when it succeeded).
    uint32_t ExecuteCommand(const tParsedCommand &command, bool notifyPages);
    // The driver's answer to the request in progress.
    void SetResult(const tRegAccessResult &result) { m_lastResult = result; }
    uint32_t GetLastError() const { return m_lastError; }

private:
    void Read(const tParsedCommand &command);
    void Write(const tParsedCommand &command);
    void FieldRead(const tParsedCommand &command);
    void FieldSet(const tParsedCommand &command);
    void Dump(const tParsedCommand &command);
    void DumpRegister(const CRegister &reg, uint32_t words, bool writeForm);
    // Reads `words` words from `address` and prints each request's words as one group.
    // False after a reported error.
    bool ReadWords(
        const CRegister &reg, uint32_t address, uint32_t words, bool fieldLines, bool writeForm);
    // One request; false after a reported error.
    bool Send(tRegAccessRequest &request);
    void Report(uint32_t error);
    void Print(uint32_t messageClass, const std::string &text);

    CTerminalSink &m_sink;
    CRegisterMap *m_map;
    RequestChannel m_channel;
    bool m_notifyPages = false;
    uint32_t m_lastError = 0;
    tRegAccessResult m_lastResult;
};

// The terminal's channel: a synchronous register-access request to the main window, which
// hands it to the driver.
CRegCommandProcessor::RequestChannel HostRequestChannel(ui::Host &host);

} // namespace camvoy::terminal
