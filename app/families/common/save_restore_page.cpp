/*
 * Drives the Save/Restore page from description entries and operator input. PreparePage hides and
 * disables the rows; each entry given to ApplyDescription then shows a row, sets its bank range
 * and enables the Save or Restore button it names. Each row keeps one bank in rows_, and the row's
 * edit, spin and, for a Color Matrix list, drop-down display it; SetBank stores a bank and
 * refreshes all of them. The Color Matrix row keeps separate save and restore ranges, and each of
 * its buttons works only while the bank lies in that button's range. RunButton hands the row's
 * bank, limited to 16 bits, to the matching driver call.
 */
#include "families/common/save_restore_page.h"

#include "camvoy/ui/host.h"
#include "families/common/family_driver.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace camvoy::families {

namespace {

constexpr uint32_t kTipSave = 11004;
constexpr uint32_t kTipRestore = 11005;
constexpr uint32_t kTipRestoreDefault = 11022;

using RowIndex = CSaveRestorePage::RowIndex;

// Which row and which direction each keyword sets.
struct Keyword {
    description::DescId id;
    RowIndex row;
    bool save;
};
// Each description id appears once, so an entry selects at most one row and one direction.
constexpr Keyword kKeywords[] = {
    {description::DescId::SAVE_BANK, CSaveRestorePage::kConfig, true},
    {description::DescId::RESTORE_BANK, CSaveRestorePage::kConfig, false},
    {description::DescId::SAVE_WB, CSaveRestorePage::kWhiteBalance, true},
    {description::DescId::RESTORE_WB, CSaveRestorePage::kWhiteBalance, false},
    {description::DescId::SAVE_MATRIX, CSaveRestorePage::kColorMatrix, true},
    {description::DescId::RESTORE_MATRIX, CSaveRestorePage::kColorMatrix, false},
    {description::DescId::SAVE_FPN, CSaveRestorePage::kFpn, true},
    {description::DescId::RESTORE_FPN, CSaveRestorePage::kFpn, false},
    {description::DescId::SAVE_PRNU, CSaveRestorePage::kPrnu, true},
    {description::DescId::RESTORE_PRNU, CSaveRestorePage::kPrnu, false},
    {description::DescId::SAVE_LUT, CSaveRestorePage::kLut, true},
    {description::DescId::RESTORE_LUT, CSaveRestorePage::kLut, false},
};

// The ControlIds whose values set a row's bank (69 and 70 also pick a matrix range).
struct BankControl {
    ControlId id;
    RowIndex row;
};
// Both ids of a row read and set the same bank, because a row holds only one bank.
constexpr BankControl kBankControls[] = {
    {65, CSaveRestorePage::kConfig},
    {66, CSaveRestorePage::kConfig},
    {67, CSaveRestorePage::kWhiteBalance},
    {68, CSaveRestorePage::kWhiteBalance},
    {69, CSaveRestorePage::kColorMatrix},
    {70, CSaveRestorePage::kColorMatrix},
    {71, CSaveRestorePage::kFpn},
    {72, CSaveRestorePage::kFpn},
    {73, CSaveRestorePage::kPrnu},
    {74, CSaveRestorePage::kPrnu},
    {100, CSaveRestorePage::kLut},
    {101, CSaveRestorePage::kLut},
};
constexpr ControlId kMatrixSaveBank = 69;
constexpr ControlId kMatrixRestoreBank = 70;

// Clamps in 64 bits, so a typed number beyond int32 still lands on an end of the range; for
// example, 99999999999 in 0..59 gives 59.
int32_t Clamp(int64_t value, CSaveRestorePage::BankRange range)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, range.minimum, range.maximum));
}

bool Contains(const std::optional<CSaveRestorePage::BankRange> &range, int32_t bank)
{
    // An unknown range, which is nullopt, contains no bank. The matrix buttons use this to stay
    // off until their direction has a range.
    return range && bank >= range->minimum && bank <= range->maximum;
}

// The driver's banks are 16-bit.
uint16_t BankArgument(int32_t bank)
{
    // A negative bank becomes 0 instead of wrapping to a large unsigned value.
    return static_cast<uint16_t>(std::clamp<int32_t>(bank, 0, 0xFFFF));
}

} // namespace

CSaveRestorePage::BankRange CSaveRestorePage::Range(RowIndex row) const
{
    return rows_[row].range;
}

void CSaveRestorePage::PreparePage()
{
    // Everything starts hidden and disabled; only what the description names is brought back by
    // ShowRow and Enable.
    for (const Row &row : kRows)
        for (int id : {row.group, row.edit, row.spin, row.save, row.restore}) {
            Show(id, false);
            Enable(id, false);
        }
    for (int id : {kIdBankCaption, kIdRestoreDefault, kIdMatrixList}) {
        Show(id, false);
        Enable(id, false);
    }
    // Only the Config row's buttons and Restore Default get tool tips.
    AddToolTip(kRows[kConfig].save, kTipSave);
    AddToolTip(kRows[kConfig].restore, kTipRestore);
    AddToolTip(kIdRestoreDefault, kTipRestoreDefault);
}

std::optional<CSaveRestorePage::BankRange> CSaveRestorePage::EntryRange(
    const description::CControlDescription &entry)
{
    // A range detail takes precedence over the Num attribute.
    if (const description::CValueRange *range = entry.Range())
        return BankRange {range->Min, range->Max};
    if (!entry.attributes)
        return std::nullopt;
    // A missing Num counts as 1, which gives the single bank 0..0; Num 16 gives 0..15, and Num 0
    // gives 0..-1, which SetBankRange refuses.
    int32_t count = 1;
    if (entry.GetIntAttribute("Num", count) != 0)
        count = 1;
    const int64_t last = int64_t {count} - 1;
    // Num at the int32 minimum would make Num-1 overflow, so an empty range is returned for
    // SetBankRange to refuse.
    if (last < std::numeric_limits<int32_t>::min())
        return BankRange {0, std::numeric_limits<int32_t>::min()}; // empty: refused
    return BankRange {0, static_cast<int32_t>(last)};
}

bool CSaveRestorePage::ApplyDescription(const description::CControlDescription &entry)
{
    Init();
    bool applied = false;
    // Restore Default stores its Num as the default bank, 0 when absent, and puts the Config row
    // on screen along with the button.
    if (entry.id == description::DescId::RESTORE_DEFAULT) {
        int32_t bank = 0;
        if (entry.GetIntAttribute("Num", bank) != 0)
            bank = 0;
        defaultBank_ = bank;
        ShowRow(kConfig);
        Enable(kIdRestoreDefault, true);
        applied = true;
    }
    for (const Keyword &keyword : kKeywords) {
        if (keyword.id != entry.id)
            continue;
        applied = keyword.row == kColorMatrix ? ApplyMatrixEntry(entry, keyword.save)
                                              : ApplyBankEntry(keyword.row, entry, keyword.save);
    }
    // MarkApplied runs only when this entry changed something, so an unrelated entry leaves the
    // page untouched.
    if (applied)
        MarkApplied();
    return applied;
}

bool CSaveRestorePage::ApplyBankEntry(
    RowIndex row, const description::CControlDescription &entry, bool save)
{
    // An entry without a range keeps the row's earlier range. An empty range refuses the entry
    // before the row is shown.
    if (const std::optional<BankRange> range = EntryRange(entry))
        if (!SetBankRange(row, *range))
            return false;
    if (row == kConfig) {
        // Only Config entries carry a Mode. It becomes the save or restore kind that the driver
        // receives, and is 0 when absent.
        int32_t mode = 0;
        if (entry.GetIntAttribute("Mode", mode) != 0)
            mode = 0;
        (save ? saveKind_ : restoreKind_) = static_cast<uint16_t>(mode);
    }
    ShowRow(row);
    const Row &ids = kRows[row];
    if (save)
        rows_[row].saveAllowed = true;
    else
        rows_[row].restoreAllowed = true;
    Enable(save ? ids.save : ids.restore, true);
    return true;
}

bool CSaveRestorePage::SetBankRange(RowIndex row, BankRange range)
{
    // An empty range such as 0..-1 is refused, and the row's state stays unchanged.
    if (range.maximum < range.minimum)
        return false;
    rows_[row].range = range;
    const Row &ids = kRows[row];
    SetRange(ids.spin, range.minimum, range.maximum);
    // The bank can be chosen only when the range covers at least three banks: 0..1 leaves the edit
    // and spin disabled. The 64-bit difference cannot overflow even for the full int32 range.
    const bool selectable = int64_t {range.maximum} - range.minimum >= 2;
    Enable(ids.edit, selectable);
    Enable(ids.spin, selectable);
    if (row == kConfig)
        Enable(kIdBankCaption, selectable);
    // A new range always moves the bank back to its minimum.
    SetBank(row, range.minimum);
    return true;
}

bool CSaveRestorePage::ApplyMatrixEntry(const description::CControlDescription &entry, bool save)
{
    // The named matrices' values give the range, from the smallest to the largest; for example,
    // values 2, 7 and 4 give 2..7. An empty list leaves the matrix range as it was.
    if (const description::CItemList *list = entry.Items()) {
        std::vector<ui::ListItem> items;
        for (const description::CItem &item : list->items)
            items.push_back({item.text, item.value});
        const bool any = !items.empty();
        std::optional<BankRange> range;
        for (const ui::ListItem &item : items) {
            const auto value = static_cast<int32_t>(item.data);
            range = range
                ? BankRange {std::min(range->minimum, value), std::max(range->maximum, value)}
                : BankRange {value, value};
        }
        SetItems(kIdMatrixList, std::move(items));
        SetSelection(kIdMatrixList, any ? 0 : -1);
        Enable(kIdMatrixList, any);
        // List mode is set before SetMatrixRange, so the bank is moved onto a listed matrix.
        matrixListMode_ = true;
        if (range)
            SetMatrixRange(save, *range);
    } else if (const std::optional<BankRange> range = EntryRange(entry)) {
        if (range->maximum < range->minimum)
            return false;
        SetMatrixRange(save, *range);
    }
    // The buttons are not enabled directly here; UpdateMatrixButtons also requires the bank to be
    // in the direction's range.
    RowState &state = rows_[kColorMatrix];
    (save ? state.saveAllowed : state.restoreAllowed) = true;
    ShowRow(kColorMatrix);
    UpdateMatrixButtons();
    return true;
}

void CSaveRestorePage::SetMatrixRange(bool save, BankRange range)
{
    (save ? matrixSave_ : matrixRestore_) = range;
    // The row's range is the union of both directions; for example, save 0..3 and restore 2..9
    // make the spin cover 0..9.
    BankRange all = range;
    for (const std::optional<BankRange> &other : {matrixSave_, matrixRestore_})
        if (other)
            all = {std::min(all.minimum, other->minimum), std::max(all.maximum, other->maximum)};
    const Row &ids = kRows[kColorMatrix];
    rows_[kColorMatrix].range = all;
    SetRange(ids.spin, all.minimum, all.maximum);
    const bool selectable = int64_t {all.maximum} - all.minimum >= 2;
    Enable(ids.edit, selectable);
    Enable(ids.spin, selectable);
    SetBank(kColorMatrix, range.minimum);
    // A list shows named matrices only: the bank stays one the list can show.
    if (matrixListMode_ && FindItemData(kIdMatrixList, rows_[kColorMatrix].bank) < 0
        && ItemCount(kIdMatrixList) > 0)
        SetBank(kColorMatrix, static_cast<int32_t>(ItemData(kIdMatrixList, 0)));
}

void CSaveRestorePage::ShowRow(RowIndex row)
{
    const Row &ids = kRows[row];
    // In list mode the drop-down takes the place of the edit and spin on the Color Matrix row.
    const bool list = row == kColorMatrix && matrixListMode_;
    for (int id : {ids.group, ids.save, ids.restore})
        Show(id, true);
    Enable(ids.group, true);
    Show(ids.edit, !list);
    Show(ids.spin, !list);
    if (row == kConfig) {
        Show(kIdBankCaption, true);
        // Restore Default is only shown here; it becomes enabled only through a RESTORE_DEFAULT
        // entry.
        Show(kIdRestoreDefault, true);
    }
    if (row == kColorMatrix)
        Show(kIdMatrixList, list);
}

void CSaveRestorePage::SetBank(RowIndex row, int32_t bank)
{
    rows_[row].bank = bank;
    ShowBank(row);
    // Moving the matrix bank can take it out of one direction's range, so its buttons are checked
    // again.
    if (row == kColorMatrix)
        UpdateMatrixButtons();
}

void CSaveRestorePage::ShowBank(RowIndex row)
{
    const Row &ids = kRows[row];
    const int32_t bank = rows_[row].bank;
    SetInt(ids.edit, bank);
    SetPosition(ids.spin, bank);
    if (row == kColorMatrix && matrixListMode_)
        SetSelection(kIdMatrixList, FindItemData(kIdMatrixList, bank));
}

void CSaveRestorePage::UpdateMatrixButtons()
{
    const RowState &state = rows_[kColorMatrix];
    const Row &ids = kRows[kColorMatrix];
    // For example, with save 0..3, restore 2..9 and bank 5, only Restore is enabled.
    Enable(ids.save, state.saveAllowed && Contains(matrixSave_, state.bank));
    Enable(ids.restore, state.restoreAllowed && Contains(matrixRestore_, state.bank));
}

void CSaveRestorePage::CommitEdit(RowIndex row)
{
    const std::string text = Text(kRows[row].edit);
    // Text that is no number reads as 0, and the clamp then moves it into the range.
    const long long typed = std::strtoll(text.c_str(), nullptr, 10);
    SetBank(row, Clamp(typed, rows_[row].range));
}

std::optional<RowIndex> CSaveRestorePage::RowOfEdit(int id) const
{
    for (int index = 0; index < kRowCount; ++index)
        if (kRows[static_cast<size_t>(index)].edit == id)
            return static_cast<RowIndex>(index);
    return std::nullopt;
}

std::optional<RowIndex> CSaveRestorePage::RowOfSpin(int id) const
{
    for (int index = 0; index < kRowCount; ++index)
        if (kRows[static_cast<size_t>(index)].spin == id)
            return static_cast<RowIndex>(index);
    return std::nullopt;
}

void CSaveRestorePage::OnCommand(int id, int code)
{
    // An edit's text is taken only when the edit loses focus, and its other notifications are
    // ignored.
    if (const std::optional<RowIndex> row = RowOfEdit(id)) {
        if (code == ui::cmd::kKillFocus)
            CommitEdit(*row);
        return;
    }
    if (id == kIdMatrixList) {
        if (code == ui::cmd::kSelChange && Selection(id) >= 0) {
            // The list's item data is already a bank shown by the list, so it is stored without
            // clamping.
            rows_[kColorMatrix].bank = static_cast<int32_t>(ItemData(id, Selection(id)));
            ShowBank(kColorMatrix);
            UpdateMatrixButtons();
        }
        return;
    }
    if (code == ui::cmd::kClicked)
        RunButton(id);
}

void CSaveRestorePage::OnScroll(int id, ui::ScrollCode code, int position)
{
    // The final EndScroll notification adds no position of its own.
    if (code == ui::ScrollCode::EndScroll)
        return;
    if (const std::optional<RowIndex> row = RowOfSpin(id))
        SetBank(*row, Clamp(position, rows_[*row].range));
}

void CSaveRestorePage::RunButton(int id)
{
    CFamilyDriver &driver = Driver();
    for (int index = 0; index < kRowCount; ++index) {
        const auto row = static_cast<RowIndex>(index);
        const Row &ids = kRows[row];
        const bool save = id == ids.save;
        const bool restore = id == ids.restore;
        const bool factory = row == kConfig && id == kIdRestoreDefault;
        // Restore Default belongs to the Config row, so it also commits the Config bank that was
        // typed.
        if (!save && !restore && !factory)
            continue;
        // A bank typed without leaving the edit is taken as if the edit had been left.
        if (!(row == kColorMatrix && matrixListMode_)
            && Text(ids.edit) != std::to_string(rows_[row].bank))
            CommitEdit(row);
        // Checked after the commit: a typed matrix bank may have disabled this button by leaving
        // its direction's range.
        if (!IsEnabled(id))
            return;
        const uint16_t bank = BankArgument(rows_[row].bank);
        // The wait cursor lasts until the driver call returns and the object goes out of scope.
        ui::WaitCursor wait(GetHost());
        switch (row) {
        case kConfig:
            if (factory)
                driver.RestoreFactory();
            else if (save)
                driver.SaveConfig(saveKind_, bank);
            else
                driver.RestoreConfig(restoreKind_, bank);
            break;
        case kWhiteBalance:
            save ? driver.SaveWhiteBalance(bank) : driver.RestoreWhiteBalance(bank);
            break;
        case kColorMatrix:
            save ? driver.SaveColorMatrix(bank) : driver.RestoreColorMatrix(bank);
            break;
        case kFpn:
            save ? driver.SaveFpn(bank) : driver.RestoreFpn(bank);
            break;
        case kPrnu:
            save ? driver.SavePrnu(bank) : driver.RestorePrnu(bank);
            break;
        case kLut:
            save ? driver.SaveLut(bank) : driver.RestoreLut(bank);
            break;
        case kRowCount:
            break;
        }
        return;
    }
}

bool CSaveRestorePage::ShowControlValue(ControlId controlId, int32_t value)
{
    // A control id that no row uses returns false, so the caller can offer the value elsewhere.
    for (const BankControl &control : kBankControls) {
        if (control.id != controlId)
            continue;
        BankRange range = rows_[control.row].range;
        // The matrix bank controls clamp into their own direction's range once it is known,
        // otherwise into the row's union; for example, 7 for control 69 with a save range of 0..3
        // shows 3.
        if (controlId == kMatrixSaveBank && matrixSave_)
            range = *matrixSave_;
        else if (controlId == kMatrixRestoreBank && matrixRestore_)
            range = *matrixRestore_;
        SetBank(control.row, Clamp(value, range));
        return true;
    }
    return false;
}

bool CSaveRestorePage::ReadControlValue(ControlId controlId, int32_t &value)
{
    for (const BankControl &control : kBankControls)
        if (control.id == controlId) {
            // Both ids of a row give the same bank.
            value = rows_[control.row].bank;
            return true;
        }
    return false;
}

} // namespace camvoy::families
