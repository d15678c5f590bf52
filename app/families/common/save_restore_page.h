// The Save/Restore page (dialog 155) of the ASCII families: six rows (Config, WB, Color
// Matrix, FPN, PRNU, LUT), each with a bank number and Save and Restore buttons that call the
// driver. The description decides which rows show, which buttons work and the banks each
// row allows; the Color Matrix row can offer named matrices in a drop-down list instead.
#pragma once

#include "families/common/family_page.h"

#include <array>
#include <cstdint>
#include <optional>

namespace camvoy::families {

class CSaveRestorePage : public CFamilyPage {
public:
    static constexpr int kTemplateId = 155;

    // Control ids of the dialog template.
    static constexpr int kIdBankCaption = 1291; // "Bank :" of the Config row
    static constexpr int kIdRestoreDefault = 1154;
    static constexpr int kIdMatrixList = 1080;

    enum RowIndex { kConfig, kWhiteBalance, kColorMatrix, kFpn, kPrnu, kLut, kRowCount };
    struct Row {
        int group;
        int edit;
        int spin;
        int save;
        int restore;
        const char *caption;
    };
    static constexpr std::array<Row, kRowCount> kRows {{
        {1035, 1192, 1137, 1070, 1153, "Config"},
        {1036, 1193, 1138, 1071, 1155, "WB"},
        {1037, 1194, 1139, 1072, 1156, "Color Matrix"},
        {1109, 1195, 1140, 1073, 1157, "FPN"},
        {1043, 1196, 1141, 1074, 1158, "PRNU"},
        {1110, 1197, 1142, 1275, 1159, "LUT"},
    }};

    CSaveRestorePage(ui::Host &host, CFamilyDriver &driver);

    bool ApplyDescription(const description::CControlDescription &entry) override;
    bool ShowControlValue(ControlId controlId, int32_t value) override;
    bool ReadControlValue(ControlId controlId, int32_t &value) override;

    struct BankRange {
        int32_t minimum = 0;
        int32_t maximum = 0;
    };
    int32_t Bank(RowIndex row) const { return rows_[row].bank; }
    BankRange Range(RowIndex row) const;
    uint16_t SaveKind() const { return saveKind_; }
    uint16_t RestoreKind() const { return restoreKind_; }
    int32_t DefaultBank() const { return defaultBank_; }
    bool MatrixListMode() const { return matrixListMode_; }

protected:
    void PreparePage() override;
    void OnCommand(int id, int code) override;
    void OnScroll(int id, ui::ScrollCode code, int position) override;

private:
    struct RowState {
        int32_t bank = 0;
        BankRange range; // the Color Matrix row: the union of its save and restore ranges
        bool saveAllowed = false;
        bool restoreAllowed = false;
    };

    void BuildTemplate();
    bool ApplyBankEntry(RowIndex row, const description::CControlDescription &entry, bool save);
    bool ApplyMatrixEntry(const description::CControlDescription &entry, bool save);
    // The range an entry gives: its range detail, or 0..Num-1 from its attributes.
    static std::optional<BankRange> EntryRange(const description::CControlDescription &entry);
    bool SetBankRange(RowIndex row, BankRange range);
    void SetMatrixRange(bool save, BankRange range);
    void ShowRow(RowIndex row);
    void SetBank(RowIndex row, int32_t bank);
    void ShowBank(RowIndex row);
    void UpdateMatrixButtons();
    // A typed bank, clamped into the row's range and shown again.
    void CommitEdit(RowIndex row);
    void RunButton(int id);
    std::optional<RowIndex> RowOfEdit(int id) const;
    std::optional<RowIndex> RowOfSpin(int id) const;

    std::array<RowState, kRowCount> rows_ {};
    std::optional<BankRange> matrixSave_;
    std::optional<BankRange> matrixRestore_;
    uint16_t saveKind_ = 0;
    uint16_t restoreKind_ = 0;
    int32_t defaultBank_ = 0;
    bool matrixListMode_ = false;
};

} // namespace camvoy::families
