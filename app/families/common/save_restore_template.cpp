// The layout of dialog 155: six rows of one group box each, the bank selector on the left
// and the buttons on the right, in pixels as a Windows dialog would show them.
#include "families/common/save_restore_page.h"

namespace camvoy::families {

namespace {

constexpr int kPageWidth = 400;
constexpr int kPageHeight = 328;
constexpr int kMargin = 8;
constexpr int kRowPitch = 52;
constexpr int kGroupHeight = 46;
constexpr int kInnerTop = 17; // from the group box's top to the controls of its row
constexpr int kControlHeight = 22;
constexpr int kButtonHeight = 24;

} // namespace

CSaveRestorePage::CSaveRestorePage(ui::Host &host, CFamilyDriver &driver)
    : CFamilyPage(host, driver, kTemplateId, "Save/Restore", kPageWidth, kPageHeight)
{
    BuildTemplate();
}

void CSaveRestorePage::BuildTemplate()
{
    using ui::ControlKind;
    for (int index = 0; index < kRowCount; ++index) {
        const Row &row = kRows[static_cast<size_t>(index)];
        const int top = kMargin + index * kRowPitch;
        const int y = top + kInnerTop;
        AddControl({row.group, ControlKind::GroupBox, row.caption,
            {kMargin, top, kPageWidth - 2 * kMargin, kGroupHeight}, 0, 0, {}});
        if (index == kConfig)
            AddControl(
                {kIdBankCaption, ControlKind::Static, "Bank :", {18, y + 3, 40, 16}, 0, 0, {}});
        if (index == kColorMatrix)
            AddControl({kIdMatrixList, ControlKind::DropDownList, "", {18, y, 102, kControlHeight},
                0, 0, {}});
        AddControl({row.edit, ControlKind::Edit, "0", {60, y, 44, kControlHeight},
            ui::style::kNumber | ui::style::kRight, 0, {}});
        AddControl(
            {row.spin, ControlKind::Spin, "", {104, y, 16, kControlHeight}, 0, row.edit, {}});
        AddControl(
            {row.save, ControlKind::PushButton, "Save", {134, y - 1, 72, kButtonHeight}, 0, 0, {}});
        AddControl({row.restore, ControlKind::PushButton, "Restore",
            {212, y - 1, 72, kButtonHeight}, 0, 0, {}});
        if (index == kConfig)
            AddControl({kIdRestoreDefault, ControlKind::PushButton, "Restore Default",
                {290, y - 1, 94, kButtonHeight}, 0, 0, {}});
    }
}

} // namespace camvoy::families
