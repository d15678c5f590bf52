// The driver of the camera families that speak the ASCII command protocol, complete on its
// own as the driver of an ASCII camera whose family is not identified (the default camera).
// A family derives from it, creates its pages, fills its description table and its two
// command tables, and parses its status lines; everything else (sending, reporting to the
// terminal, reading the camera state, saving and restoring, version texts) is here.
//
// Every command goes through the Asclink protocol handle the session gives to Attach or
// Open; replies and errors are printed to the terminal's sink.
#pragma once

#include "description/desc_id.h"
#include "families/common/command_code.h"
#include "families/common/family_driver.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace camvoy::ui {
class Host;
class PropertySheet;
} // namespace camvoy::ui

namespace camvoy::families {

class CFamilyPage;

class CAsciiFamilyDriver : public CFamilyDriver {
public:
    // Time-out of every command and state read.
    static constexpr uint32_t kTimeoutMs = 2000;

    // The host serves the pages; the sheet (the main window's) receives them. Neither is
    // owned; both outlive the driver.
    CAsciiFamilyDriver(ui::Host &host, ui::PropertySheet &sheet);
    ~CAsciiFamilyDriver() override;

    uint32_t Attach(int32_t protocolHandle) override;
    void Close(bool closeLink) override;
    uint32_t ApplyOptions(const description::CCameraDescription &description) override;
    void GetIdentity(char *buffer, size_t size) override;
    void GetInfo1(char *buffer, size_t size) override;
    void GetVersions(char *buffer, size_t size) override;
    core::CameraFamily GetFamily() const override { return core::CameraFamily::None; }
    bool SetControl(ControlId controlId, int32_t value) override;
    bool SetControlText(ControlId controlId, const char *text) override;
    bool SendText(const char *text, bool report) override;
    bool SaveConfig(uint16_t kind, uint16_t bank) override;
    bool RestoreConfig(uint16_t kind, uint16_t bank) override;
    bool RestoreFactory() override;
    void ShowSaveRestorePage() override;
    std::u16string GetStatusText() override;
    uint32_t LastError(int32_t protocolHandle) override;

    virtual bool ReadCameraState(); // 37
    virtual bool ParseStatusLineW(std::u16string_view line); // 38
    virtual bool ParseStatusLine(const char *line); // 39
    virtual uint32_t SendCommand(const char *command, char *reply, size_t size); // 40
    virtual uint32_t ErrorBase() const { return 40000; } // 41
    uint32_t Open(int32_t protocolHandle, const std::string &descriptionPath) override; // 42

    bool EchoSwitched() const { return echoSwitched_; }
    int32_t ProtocolHandle() const { return handle_; }
    // The code recorded by the last failed step of a kind-0 configuration save.
    uint32_t LastSaveError() const { return lastSaveError_; }

    // The family's pages in tab order; a slot whose page was removed as empty holds nullptr.
    const std::vector<std::unique_ptr<CFamilyPage>> &Pages() const { return pages_; }

    struct ControlEntry {
        CommandCode code;
        CFamilyPage *page = nullptr;
    };
    struct CodeEntry {
        ControlId control = 0;
        CFamilyPage *page = nullptr;
    };
    const std::map<description::DescId, CFamilyPage *> &DescriptionTable() const
    {
        return descriptions_;
    }
    const std::map<ControlId, ControlEntry> &ControlTable() const { return byControl_; }
    const std::map<CommandCode, CodeEntry> &CodeTable() const { return byCode_; }

protected:
    ui::Host &Host() const { return host_; }
    ui::PropertySheet &Sheet() const { return sheet_; }

    // --- what a family provides (the default camera provides nothing) -------------------
    virtual void CreatePages() { }
    virtual void FillDescriptionTable() { }
    virtual void FillCommandTables() { }
    // The SELKANA family applies the protocol options when it applies its description.
    virtual bool AppliesOptionsWithDescription() const { return false; }

    // Adds a page to the family in tab order (also to the sheet when the driver opens).
    CFamilyPage *AddFamilyPage(std::unique_ptr<CFamilyPage> page);
    void AddDescription(description::DescId id, CFamilyPage *page);
    // One command in both tables; page may be nullptr (a code no control shows).
    void AddCommand(ControlId control, std::string_view code, CFamilyPage *page);
    void AddControlCommand(ControlId control, std::string_view code, CFamilyPage *page);
    void AddCodeControl(std::string_view code, ControlId control, CFamilyPage *page);

    // What a family's Attach does: attach, create and show the pages, fill the tables
    // without a description, read the camera state.
    uint32_t AttachFamily(int32_t protocolHandle);
    // Writes the outcome of a command to the sink.
    void ReportError(uint32_t code, const char *reply);
    // A status line "CODE=VALUE" shown on the page that owns the code; false when no page
    // shows it.
    bool ShowStatusLine(std::string_view line);
    // One exchange straight through the protocol library (no refusal, no status flags).
    bool SendRaw(const char *command, char *reply, size_t size);

private:
    void CreateAndShowPages();
    void ClearTables();
    void DestroyPages();
    uint32_t ApplyDescriptionFile(const std::string &path);
    void RemoveEmptyPages();
    CFamilyPage *LivePage(CFamilyPage *page) const;
    void Print(uint32_t messageClass, const std::string &text);
    bool SetControlFormatted(ControlId controlId, const std::string &value);
    void AnswerOf(const char *command, char *buffer, size_t size);

    ui::Host &host_;
    ui::PropertySheet &sheet_;
    bool echoSwitched_ = false;
    uint32_t lastSaveError_ = 0;
    std::vector<std::unique_ptr<CFamilyPage>> pages_;
    std::map<description::DescId, CFamilyPage *> descriptions_;
    std::map<ControlId, ControlEntry> byControl_;
    std::map<CommandCode, CodeEntry> byCode_;
};

} // namespace camvoy::families
