// The Save/Restore page through its model: rows brought by the description, bank ranges,
// the bank selectors and the buttons calling the driver.
#include "driver_fakes.h"

#include "camvoy/ui/scripted_host.h"
#include "description/camera_description.h"
#include "families/common/save_restore_page.h"

#include <gtest/gtest.h>

namespace camvoy::families {
namespace {

using P = CSaveRestorePage;
using testing::RecordingDriver;

// Shorthands for the two rows the tests check most. Each Row gives the ids of its group box, edit,
// spin and Save and Restore buttons.
constexpr const P::Row &kConfig = P::kRows[P::kConfig];
constexpr const P::Row &kMatrix = P::kRows[P::kColorMatrix];

class SaveRestorePage : public ::testing::Test {
protected:
    // Every page in these tests is initialised before it is used, as the fresh pages in
    // BankRangesFromTheEntry are too.
    void SetUp() override { page.Init(); }

    // Applies each keyword element in turn; returns what each application answered.
    std::vector<bool> Apply(const std::string &elements)
    {
        description::CCameraDescription description;
        // Wrapping the elements in the IHM section of a minimal CameraType makes the loader read
        // them as controls, in the order written.
        const std::string file = "<CameraType Name=\"T\"><IHM>" + elements + "</IHM></CameraType>";
        // If the load fails, the test is marked failed but goes on. The results then cover only
        // the controls that did load.
        EXPECT_EQ(description.LoadText(file, description::DESC_LOAD_ALL), 0u) << elements;
        std::vector<bool> results;
        for (const description::CControlDescription &entry : description.Controls())
            results.push_back(page.ApplyDescription(entry));
        return results;
    }
    // Types the text and then leaves the edit, as a user would. The tests below show that the page
    // clamps the text when the edit is left.
    void Type(int edit, const std::string &text)
    {
        page.UserEdited(edit, text);
        page.UserLeftEdit(edit);
    }

    // Members are constructed in declaration order: the driver takes the host and the page takes
    // both. Moving one of these lines would pass an unconstructed object.
    ui::ScriptedHost host;
    RecordingDriver driver {host};
    P page {host, driver};
};

// After Init, the page is template 155 and its captions and tooltips are set, but nothing is
// shown. Every row stays hidden and disabled until its keyword is applied.
TEST_F(SaveRestorePage, EveryRowStartsHiddenAndDisabled)
{
    EXPECT_EQ(page.TemplateId(), 155);
    EXPECT_EQ(page.Caption(), "Save/Restore");
    EXPECT_TRUE(page.IsEmpty());
    for (const P::Row &row : P::kRows)
        for (int id : {row.group, row.edit, row.spin, row.save, row.restore}) {
            EXPECT_FALSE(page.IsVisible(id)) << id;
            EXPECT_FALSE(page.IsEnabled(id)) << id;
        }
    EXPECT_FALSE(page.IsVisible(P::kIdRestoreDefault));
    EXPECT_FALSE(page.IsVisible(P::kIdMatrixList));
    EXPECT_EQ(page.Text(kMatrix.group), "Color Matrix");
    EXPECT_EQ(page.Text(P::kIdBankCaption), "Bank :");
    EXPECT_EQ(page.Find(kConfig.save)->state.toolTip, "Save the current configuration");
    EXPECT_EQ(page.Find(kConfig.restore)->state.toolTip, "Restore user settings");
    EXPECT_EQ(page.Find(P::kIdRestoreDefault)->state.toolTip, "Restore factory settings");
    // Nothing of the page's own is a keyword it takes.
    EXPECT_EQ(Apply("<GAIN/>"), std::vector<bool> {false});
    EXPECT_TRUE(page.IsEmpty());
}

TEST_F(SaveRestorePage, SaveBankNumberOfBanks)
{
    // Num gives a count of banks numbered from 0, so Num="4" gives the range 0..3.
    EXPECT_EQ(Apply("<SAVE_BANK Num=\"4\"/>"), std::vector<bool> {true});
    EXPECT_FALSE(page.IsEmpty());
    EXPECT_EQ(page.Range(P::kConfig).minimum, 0);
    EXPECT_EQ(page.Range(P::kConfig).maximum, 3);
    for (int id : {kConfig.group, kConfig.edit, kConfig.spin, kConfig.save, kConfig.restore,
             P::kIdBankCaption, P::kIdRestoreDefault})
        EXPECT_TRUE(page.IsVisible(id)) << id;
    for (int id : {kConfig.group, kConfig.edit, kConfig.spin, kConfig.save, P::kIdBankCaption})
        EXPECT_TRUE(page.IsEnabled(id)) << id;
    // Restore stays disabled because no RESTORE_BANK entry was applied. Restore Default stays
    // disabled because no DEFAULT entry was applied.
    EXPECT_FALSE(page.IsEnabled(kConfig.restore));
    EXPECT_FALSE(page.IsEnabled(P::kIdRestoreDefault));
    // Only the rows whose keywords were applied become visible.
    EXPECT_FALSE(page.IsVisible(P::kRows[P::kWhiteBalance].group));

    // Two banks: the selector is disabled and bank 0 is used.
    EXPECT_EQ(Apply("<SAVE_BANK Num=\"2\" Mode=\"1\"/>"), std::vector<bool> {true});
    for (int id : {kConfig.edit, kConfig.spin, P::kIdBankCaption})
        EXPECT_FALSE(page.IsEnabled(id)) << id;
    EXPECT_EQ(page.Bank(P::kConfig), 0);
    // The first argument of SaveConfig is the entry's Mode and the second is the bank, here bank 0
    // with Mode 1.
    page.UserClicked(kConfig.save);
    EXPECT_EQ(driver.calls, std::vector<std::string> {"SaveConfig(1,0)"});
}

// The range is read from a range child element or from Num. An entry that would give an empty
// range is refused.
TEST_F(SaveRestorePage, BankRangesFromTheEntry)
{
    const struct {
        const char *element;
        bool applied;
        int minimum;
        int maximum;
    } cases[] = {
        {"<SAVE_BANK><range Min=\"1\" Max=\"8\"/></SAVE_BANK>", true, 1, 8},
        {"<SAVE_BANK Mode=\"0\"/>", true, 0, 0}, // attributes without Num: one bank
        {"<SAVE_BANK/>", true, 0, 0}, // nothing: the range stays
        {"<SAVE_BANK><range Min=\"5\" Max=\"2\"/></SAVE_BANK>", false, 0, 0},
        {"<SAVE_BANK Num=\"0\"/>", false, 0, 0},
    };
    // Each case gets its own host, driver and page, so a range left by an earlier case cannot
    // carry over.
    for (const auto &c : cases) {
        ui::ScriptedHost otherHost;
        RecordingDriver otherDriver {otherHost};
        P fresh {otherHost, otherDriver};
        fresh.Init();
        description::CCameraDescription description;
        ASSERT_EQ(description.LoadText(std::string("<CameraType Name=\"T\"><IHM>") + c.element
                          + "</IHM></CameraType>",
                      description::DESC_LOAD_ALL),
            0u);
        EXPECT_EQ(fresh.ApplyDescription(description.Controls().at(0)), c.applied) << c.element;
        // An applied entry makes the page non-empty and shows the config row. A refused entry
        // leaves both as they were after Init.
        EXPECT_EQ(fresh.IsEmpty(), !c.applied) << c.element;
        EXPECT_EQ(fresh.IsVisible(kConfig.group), c.applied) << c.element;
        EXPECT_EQ(fresh.Range(P::kConfig).minimum, c.minimum) << c.element;
        EXPECT_EQ(fresh.Range(P::kConfig).maximum, c.maximum) << c.element;
        // The bank starts at the range minimum, for example 1 for the range 1..8.
        EXPECT_EQ(fresh.Bank(P::kConfig), c.minimum) << c.element;
    }
}

TEST_F(SaveRestorePage, TypedBankIsClampedIntoTheRange)
{
    // Both directions get Num=4, so the range is 0..3. Mode is 1 for saving and 2 for restoring,
    // which shows up as the first argument of the calls below.
    Apply("<SAVE_BANK Num=\"4\" Mode=\"1\"/><RESTORE_BANK Num=\"4\" Mode=\"2\"/>");
    // 9 is above the top of 0..3, so it becomes 3. The edit text, the bank and the spin position
    // all follow the clamped value.
    Type(kConfig.edit, "9");
    EXPECT_EQ(page.Text(kConfig.edit), "3");
    EXPECT_EQ(page.Bank(P::kConfig), 3);
    EXPECT_EQ(page.Position(kConfig.spin), 3);
    page.UserClicked(kConfig.save);
    page.UserClicked(kConfig.restore);
    // A bank typed and used without leaving the edit first is clamped all the same.
    page.UserEdited(kConfig.edit, "-4");
    page.UserClicked(kConfig.save);
    // "-4" is below 0, so Save uses bank 0 and the edit is rewritten to show 0.
    EXPECT_EQ(page.Text(kConfig.edit), "0");
    EXPECT_EQ(driver.calls,
        (std::vector<std::string> {"SaveConfig(1,3)", "RestoreConfig(2,3)", "SaveConfig(1,0)"}));
    // Each of the three driver calls ran under a wait cursor.
    EXPECT_EQ(driver.underWaitCursor, (std::vector<bool> {true, true, true}));
    // A wait depth of 0 after the calls shows that every wait the page started was ended.
    EXPECT_EQ(host.waitDepth, 0);
}

TEST_F(SaveRestorePage, SpinStepsWithinTheRange)
{
    // The range is 1..3, so the bank and its edit start at 1.
    Apply("<SAVE_WB><range Min=\"1\" Max=\"3\"/></SAVE_WB>");
    const P::Row &wb = P::kRows[P::kWhiteBalance];
    EXPECT_EQ(page.Text(wb.edit), "1");
    // Three steps up from 1 would reach 4, but the bank stops at the top of the range: 2, 3, then
    // 3.
    page.UserSpun(wb.spin, 1);
    page.UserSpun(wb.spin, 1);
    page.UserSpun(wb.spin, 1);
    EXPECT_EQ(page.Bank(P::kWhiteBalance), 3);
    EXPECT_EQ(page.Text(wb.edit), "3");
    page.UserSpun(wb.spin, -1);
    EXPECT_EQ(page.Text(wb.edit), "2");
    // Save uses the current bank 2. The Restore click that follows adds no call.
    page.UserClicked(wb.save);
    page.UserClicked(wb.restore); // not brought by the description
    EXPECT_EQ(driver.calls, std::vector<std::string> {"SaveWhiteBalance(2)"});
}

TEST_F(SaveRestorePage, EachRowCallsItsOwnOperations)
{
    const struct {
        const char *elements;
        P::RowIndex row;
        const char *save;
        const char *restore;
    } rows[] = {
        {"<SAVE_WB Num=\"4\"/><RESTORE_WB Num=\"4\"/>", P::kWhiteBalance, "SaveWhiteBalance(0)",
            "RestoreWhiteBalance(0)"},
        {"<SAVE_MATRIX Num=\"4\"/><RESTORE_MATRIX Num=\"4\"/>", P::kColorMatrix,
            "SaveColorMatrix(0)", "RestoreColorMatrix(0)"},
        {"<SAVE_FPN Num=\"4\"/><RESTORE_FPN Num=\"4\"/>", P::kFpn, "SaveFpn(0)", "RestoreFpn(0)"},
        {"<SAVE_PRNU Num=\"4\"/><RESTORE_PRNU Num=\"4\"/>", P::kPrnu, "SavePrnu(0)",
            "RestorePrnu(0)"},
        {"<SAVE_LUT Num=\"4\"/><RESTORE_LUT Num=\"4\"/>", P::kLut, "SaveLut(0)", "RestoreLut(0)"},
    };
    for (const auto &r : rows) {
        // The same page is reused for every row, so the recorded calls are cleared each time to
        // check one row at a time.
        driver.calls.clear();
        EXPECT_EQ(Apply(r.elements), (std::vector<bool> {true, true}));
        const P::Row &ids = P::kRows[r.row];
        EXPECT_TRUE(page.IsVisible(ids.group)) << r.elements;
        page.UserClicked(ids.save);
        page.UserClicked(ids.restore);
        EXPECT_EQ(driver.calls, (std::vector<std::string> {r.save, r.restore}));
    }
    // None of these entries is SAVE_BANK, so the config row never appears.
    EXPECT_FALSE(page.IsVisible(kConfig.group));
}

TEST_F(SaveRestorePage, RestoreDefaultCallsTheFactoryRestore)
{
    // DEFAULT sets only DefaultBank to 3, not a range. It still shows the config group and enables
    // Restore Default, while Save stays disabled.
    EXPECT_EQ(Apply("<DEFAULT Num=\"3\"/>"), std::vector<bool> {true});
    EXPECT_EQ(page.DefaultBank(), 3);
    EXPECT_TRUE(page.IsVisible(kConfig.group));
    EXPECT_TRUE(page.IsEnabled(P::kIdRestoreDefault));
    EXPECT_FALSE(page.IsEnabled(kConfig.save));
    page.UserClicked(P::kIdRestoreDefault);
    // The factory restore is called with no bank, under a single wait cursor.
    EXPECT_EQ(driver.calls, std::vector<std::string> {"RestoreFactory()"});
    EXPECT_EQ(host.waitCursors, 1);
}

TEST_F(SaveRestorePage, MatrixListReplacesTheBankSelector)
{
    // The middle item has no Val. The ShowControlValue checks below treat the item at index 1 as
    // bank 3.
    EXPECT_EQ(Apply("<SAVE_MATRIX><ItemList><Item Val=\"2\">Daylight</Item><Item>Fluorescent"
                    "</Item><Item Val=\"6\">Tungsten</Item></ItemList></SAVE_MATRIX>"
                    "<RESTORE_MATRIX Num=\"4\"/>"),
        (std::vector<bool> {true, true}));
    EXPECT_TRUE(page.MatrixListMode());
    EXPECT_TRUE(page.IsVisible(P::kIdMatrixList));
    EXPECT_TRUE(page.IsEnabled(P::kIdMatrixList));
    EXPECT_FALSE(page.IsVisible(kMatrix.edit));
    EXPECT_FALSE(page.IsVisible(kMatrix.spin));
    EXPECT_EQ(page.ItemCount(P::kIdMatrixList), 3);
    EXPECT_EQ(page.Range(P::kColorMatrix).minimum, 0); // save 2..6 with restore 0..3
    EXPECT_EQ(page.Range(P::kColorMatrix).maximum, 6);

    // The bank is always a matrix the list shows.
    EXPECT_EQ(page.Bank(P::kColorMatrix), 2);
    // Bank 2 is the value of the first item, so the list selects index 0.
    EXPECT_EQ(page.Selection(P::kIdMatrixList), 0);

    // Save works only for banks of the save range, Restore for those of the restore range.
    EXPECT_TRUE(page.IsEnabled(kMatrix.save));
    EXPECT_TRUE(page.IsEnabled(kMatrix.restore));
    // Index 2 holds bank 6. Bank 6 lies in the save range 2..6 but outside the restore range 0..3,
    // so only Save stays enabled.
    page.UserSelected(P::kIdMatrixList, 2);
    EXPECT_EQ(page.Bank(P::kColorMatrix), 6);
    EXPECT_TRUE(page.IsEnabled(kMatrix.save));
    EXPECT_FALSE(page.IsEnabled(kMatrix.restore));
    page.UserClicked(kMatrix.save);
    page.UserClicked(kMatrix.restore);
    EXPECT_EQ(driver.calls, std::vector<std::string> {"SaveColorMatrix(6)"});

    // Banks read from the camera fall into the range of their direction.
    EXPECT_TRUE(page.ShowControlValue(70, 9));
    EXPECT_EQ(page.Bank(P::kColorMatrix), 3);
    EXPECT_EQ(page.Selection(P::kIdMatrixList), 1);
    EXPECT_TRUE(page.ShowControlValue(69, 0));
    EXPECT_EQ(page.Bank(P::kColorMatrix), 2);
    EXPECT_EQ(page.Selection(P::kIdMatrixList), 0);
}

TEST_F(SaveRestorePage, MatrixWithoutListUsesTheUnionOfItsRanges)
{
    // The ranges 4..7 and 0..5 are joined into the row range 0..7. Save and Restore are each
    // enabled only when the bank lies in their own range.
    Apply("<SAVE_MATRIX><range Min=\"4\" Max=\"7\"/></SAVE_MATRIX>"
          "<RESTORE_MATRIX><range Min=\"0\" Max=\"5\"/></RESTORE_MATRIX>");
    EXPECT_FALSE(page.MatrixListMode());
    EXPECT_TRUE(page.IsVisible(kMatrix.edit));
    EXPECT_EQ(page.Range(P::kColorMatrix).minimum, 0);
    EXPECT_EQ(page.Range(P::kColorMatrix).maximum, 7);
    Type(kMatrix.edit, "2");
    // Bank 2 lies only in the restore range 0..5, so Save is disabled.
    EXPECT_FALSE(page.IsEnabled(kMatrix.save));
    EXPECT_TRUE(page.IsEnabled(kMatrix.restore));
    page.UserSpun(kMatrix.spin, 1);
    page.UserSpun(kMatrix.spin, 1);
    // Two steps up take the bank from 2 to 4, which lies in both ranges, so both buttons are
    // enabled.
    EXPECT_EQ(page.Bank(P::kColorMatrix), 4);
    EXPECT_TRUE(page.IsEnabled(kMatrix.save));
    EXPECT_TRUE(page.IsEnabled(kMatrix.restore));
}

TEST_F(SaveRestorePage, BanksShownFromTheCamera)
{
    Apply("<SAVE_BANK Num=\"4\"/><SAVE_WB Num=\"4\"/><SAVE_FPN Num=\"4\"/>"
          "<SAVE_PRNU Num=\"4\"/><SAVE_LUT Num=\"16\"/>");
    // Each row answers to two ids, and a value read from the camera is clamped into that row's
    // range. For example, 7 becomes 3 in 0..3, -1 becomes 0, and 40 becomes 15 in the LUT range
    // 0..15 given by Num=16.
    const struct {
        ControlId id;
        int32_t value;
        P::RowIndex row;
        int32_t bank;
    } cases[] = {
        {65, 2, P::kConfig, 2},
        {66, 7, P::kConfig, 3},
        {67, -1, P::kWhiteBalance, 0},
        {68, 1, P::kWhiteBalance, 1},
        {71, 3, P::kFpn, 3},
        {72, 2, P::kFpn, 2},
        {73, 1, P::kPrnu, 1},
        {74, 3, P::kPrnu, 3},
        {100, 12, P::kLut, 12},
        {101, 40, P::kLut, 15},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(page.ShowControlValue(c.id, c.value)) << c.id;
        EXPECT_EQ(page.Bank(c.row), c.bank) << c.id;
        EXPECT_EQ(page.Text(P::kRows[c.row].edit), std::to_string(c.bank)) << c.id;
        int32_t read = -1;
        // ReadControlValue returns the bank after clamping, not the value that was shown.
        EXPECT_TRUE(page.ReadControlValue(c.id, read));
        EXPECT_EQ(read, c.bank);
    }
    // Ids 64 and 75 belong to no row, so the page does not take them.
    EXPECT_FALSE(page.ShowControlValue(64, 1));
    EXPECT_FALSE(page.ShowControlValue(75, 1));
    // Showing values from the camera only updates the page and never calls the driver.
    EXPECT_TRUE(driver.calls.empty());
}

} // namespace
} // namespace camvoy::families
