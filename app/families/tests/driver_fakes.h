// Test doubles of the driver framework's neighbours: a terminal sink that keeps every line,
// and a driver that records what its pages ask of it.
#pragma once

#include "camvoy/ui/scripted_host.h"
#include "families/common/family_driver.h"
#include "terminal/terminal_sink.h"

#include <string>
#include <utility>
#include <vector>

namespace camvoy::families::testing {

// Stands in for the terminal: every Print is kept in order in lines, and nothing is printed
// anywhere else.
class RecordingSink : public terminal::CTerminalSink {
public:
    // Each entry is (message class, text) in call order. The sink never clears it, so a test that
    // wants only later lines must clear it itself.
    std::vector<std::pair<uint32_t, std::string>> lines;
    void Print(uint32_t messageClass, const std::string &text) override
    {
        lines.emplace_back(messageClass, text);
    }
    // Searches linearly and needs both the class and the exact text to match. An empty list gives
    // false.
    bool Has(uint32_t messageClass, const std::string &text) const
    {
        for (const auto &line : lines)
            if (line.first == messageClass && line.second == text)
                return true;
        return false;
    }
};

// Records "Name(args)" for every call a page makes, and whether the wait cursor was up.
class RecordingDriver : public CFamilyDriver {
public:
    // Keeps a reference to the host, which must outlive the driver, because each recorded call
    // reads the host's wait depth at that moment.
    explicit RecordingDriver(ui::ScriptedHost &host)
        : host_(host)
    {
    }
    // Parallel to underWaitCursor: entry i of each describes the same call.
    std::vector<std::string> calls;
    std::vector<bool> underWaitCursor;

    // The operations that pages never make return neutral values and record nothing: attach and
    // last error give 0, and the family is None.
    uint32_t Attach(int32_t) override { return 0; }
    void Close(bool) override { }
    void GetIdentity(char *, size_t) override { }
    void GetInfo1(char *, size_t) override { }
    void GetVersions(char *, size_t) override { }
    core::CameraFamily GetFamily() const override { return core::CameraFamily::None; }
    uint32_t LastError(int32_t) override { return 0; }
    bool SetControl(ControlId id, int32_t value) override
    {
        return Record("SetControl(" + std::to_string(id) + "," + std::to_string(value) + ")");
    }
    bool SaveConfig(uint16_t kind, uint16_t bank) override
    {
        return Record("SaveConfig(" + std::to_string(kind) + "," + std::to_string(bank) + ")");
    }
    bool RestoreConfig(uint16_t kind, uint16_t bank) override
    {
        return Record("RestoreConfig(" + std::to_string(kind) + "," + std::to_string(bank) + ")");
    }
    bool RestoreFactory() override { return Record("RestoreFactory()"); }
    bool SaveWhiteBalance(uint16_t bank) override { return Record("SaveWhiteBalance", bank); }
    bool RestoreWhiteBalance(uint16_t bank) override { return Record("RestoreWhiteBalance", bank); }
    bool SaveColorMatrix(uint16_t bank) override { return Record("SaveColorMatrix", bank); }
    bool RestoreColorMatrix(uint16_t bank) override { return Record("RestoreColorMatrix", bank); }
    bool SaveFpn(uint16_t bank) override { return Record("SaveFpn", bank); }
    bool RestoreFpn(uint16_t bank) override { return Record("RestoreFpn", bank); }
    bool SavePrnu(uint16_t bank) override { return Record("SavePrnu", bank); }
    bool RestorePrnu(uint16_t bank) override { return Record("RestorePrnu", bank); }
    bool SaveLut(uint16_t bank) override { return Record("SaveLut", bank); }
    bool RestoreLut(uint16_t bank) override { return Record("RestoreLut", bank); }

private:
    // Every recorded operation returns true, so a page always sees success. The wait flag is true
    // only while the host's waitDepth is above 0.
    bool Record(const std::string &call)
    {
        calls.push_back(call);
        underWaitCursor.push_back(host_.waitDepth > 0);
        return true;
    }
    // Formats a bank call, so ("SaveFpn", 3) becomes "SaveFpn(3)".
    bool Record(const char *name, uint16_t bank)
    {
        return Record(std::string(name) + "(" + std::to_string(bank) + ")");
    }

    ui::ScriptedHost &host_;
};

} // namespace camvoy::families::testing
