/*
 * Tests Dialog's control model. RecordingDialog logs each model callback as an Event, and
 * RecordingObserver records per-control and layout notices. Each test adds controls built by Make,
 * then either calls the model setters or simulates the operator with the User* calls, and checks
 * both the resulting state and the exact sequence of callbacks.
 */
#include "camvoy/ui/dialog.h"
#include "camvoy/ui/scripted_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace camvoy::ui {
namespace {

struct Event {
    std::string kind;
    int id;
    int code;
    // The defaulted equality lets EXPECT_EQ compare whole event vectors, and the stream operator
    // below prints them on failure.
    friend bool operator==(const Event &, const Event &) = default;
};

std::ostream &operator<<(std::ostream &out, const Event &e)
{
    return out << e.kind << "(" << e.id << ", " << e.code << ")";
}

class RecordingDialog : public Dialog {
public:
    explicit RecordingDialog(Host &host)
        : Dialog(host, 200, "Test", 300, 200)
    {
    }
    std::vector<Event> events;
    // Decides OnOk's answer, so a test can block or allow OK.
    bool acceptOk = true;

    void OnInitDialog() override { events.push_back({"init", 0, 0}); }
    void OnCommand(int id, int code) override { events.push_back({"command", id, code}); }
    void OnNotify(int id, int code) override { events.push_back({"notify", id, code}); }
    void OnScroll(int id, ScrollCode code, int position) override
    {
        // The kind includes the ScrollCode's integer value, so expectations read as "scroll4" or
        // "scroll8".
        events.push_back({"scroll" + std::to_string(static_cast<int>(code)), id, position});
    }
    bool OnOk() override { return acceptOk; }
};

class RecordingObserver : public DialogObserver {
public:
    std::vector<int> changed;
    int layouts = 0;
    void ControlChanged(int id) override { changed.push_back(id); }
    void ControlsChanged() override { ++layouts; }
};

ControlTemplate Make(int id, ControlKind kind, uint32_t styles = 0, int buddy = 0)
{
    // Each control gets the caption "c" plus its id, a 10 by 10 rectangle at the origin, and the
    // given styles and buddy id.
    return ControlTemplate {id, kind, "c" + std::to_string(id), {0, 0, 10, 10}, styles, buddy, {}};
}

class DialogTest : public ::testing::Test {
protected:
    // host is declared first, so it is built before and destroyed after the dialog that holds it.
    ScriptedHost host;
    RecordingObserver observer; // outlives the dialog that reports to it
    RecordingDialog dialog {host};
};

TEST_F(DialogTest, ModelChangesReachTheObserverAndUnknownIdsAreIgnored)
{
    dialog.AddControl(Make(10, ControlKind::Edit));
    // The observer is attached after AddControl, so the add itself is not counted.
    dialog.SetObserver(&observer);
    EXPECT_EQ(dialog.Text(10), "c10"); // the caption is the initial text
    dialog.SetText(10, "abc");
    dialog.Enable(10, false);
    dialog.SetText(99, "nowhere");
    // SetText and Enable report id 10 once each, and the unknown id 99 is not reported.
    EXPECT_EQ(observer.changed, (std::vector<int> {10, 10}));
    EXPECT_EQ(dialog.Text(10), "abc");
    EXPECT_FALSE(dialog.IsEnabled(10));
    // Unknown ids read as empty text and disabled, and reading them fails nowhere.
    EXPECT_EQ(dialog.Text(99), "");
    EXPECT_FALSE(dialog.IsEnabled(99));

    dialog.MoveControl(10, {5, 6, 7, 8});
    EXPECT_TRUE(dialog.RemoveControl(10));
    EXPECT_FALSE(dialog.RemoveControl(10));
    // The move and the first remove each count as a layout change; the failed second remove does
    // not.
    EXPECT_EQ(observer.layouts, 2);
}

TEST_F(DialogTest, RadioButtonsClearOnlyTheirOwnGroup)
{
    // kGroup starts a new group that runs up to the next kGroup control, so 1001–1003 form one
    // group and 1004–1005 another.
    dialog.AddControl(Make(1001, ControlKind::RadioButton, style::kGroup));
    dialog.AddControl(Make(1002, ControlKind::RadioButton));
    dialog.AddControl(Make(1003, ControlKind::RadioButton));
    dialog.AddControl(Make(1004, ControlKind::RadioButton, style::kGroup));
    dialog.AddControl(Make(1005, ControlKind::RadioButton));
    dialog.SetCheck(1001, 1);
    dialog.SetCheck(1004, 1);

    dialog.UserClicked(1003);
    EXPECT_EQ(dialog.Check(1001), 0);
    EXPECT_EQ(dialog.Check(1003), 1);
    EXPECT_EQ(dialog.Check(1004), 1);
    EXPECT_EQ(dialog.events.back(), (Event {"command", 1003, cmd::kClicked}));

    dialog.SetCheck(1005, 1); // set by the model, same rule
    EXPECT_EQ(dialog.Check(1004), 0);
    EXPECT_EQ(dialog.Check(1003), 1);
}

TEST_F(DialogTest, CheckBoxTogglesAndDisabledControlsIgnoreClicks)
{
    dialog.AddControl(Make(20, ControlKind::CheckBox));
    dialog.UserClicked(20);
    EXPECT_EQ(dialog.Check(20), 1);
    dialog.UserClicked(20);
    EXPECT_EQ(dialog.Check(20), 0);
    dialog.Enable(20, false);
    // A disabled control neither toggles nor raises a command, so only the two earlier clicks
    // appear in events.
    dialog.UserClicked(20);
    EXPECT_EQ(dialog.Check(20), 0);
    EXPECT_EQ(dialog.events.size(), 2u);
}

TEST_F(DialogTest, OkEndsOnlyWhenTheModelAgrees)
{
    dialog.AddControl(Make(kIdOk, ControlKind::PushButton));
    dialog.acceptOk = false;
    dialog.UserClicked(kIdOk);
    EXPECT_FALSE(dialog.HasEnded());
    dialog.acceptOk = true;
    dialog.UserClicked(kIdOk);
    EXPECT_TRUE(dialog.HasEnded());
    EXPECT_EQ(dialog.Result(), kIdOk);
    // The first click on OK, which OnOk refused, also leaves no event.
    EXPECT_TRUE(dialog.events.empty()); // OK is not a command for the model
}

TEST_F(DialogTest, SpinStepsInsideItsRangeAndWritesItsBuddy)
{
    dialog.AddControl(Make(30, ControlKind::Edit));
    dialog.AddControl(Make(31, ControlKind::Spin, style::kSetBuddyInt, 30));
    dialog.SetRange(31, 0, 5);
    dialog.SetPosition(31, 4);

    // Spinning from 4 by 3 stops at the top of the range, 5; the buddy set by kSetBuddyInt shows
    // "5", and two scroll events report the final position.
    dialog.UserSpun(31, 3);
    EXPECT_EQ(dialog.Position(31), 5);
    EXPECT_EQ(dialog.Text(30), "5");
    EXPECT_EQ(dialog.events, (std::vector<Event> {{"scroll4", 31, 5}, {"scroll8", 31, 5}}));

    dialog.events.clear();
    dialog.UserSpun(31, 1); // already at the top: nothing happens
    EXPECT_TRUE(dialog.events.empty());

    // A range given upside down makes "up" lower the value.
    dialog.SetRange(31, 100, 0);
    dialog.SetPosition(31, 50);
    dialog.UserSpun(31, 1);
    // With range 100 to 0, spinning by 1 takes 50 to 49.
    EXPECT_EQ(dialog.Position(31), 49);
}

TEST_F(DialogTest, RangeClampsThePosition)
{
    dialog.AddControl(Make(40, ControlKind::Slider));
    dialog.SetRange(40, 0, 255);
    dialog.SetPosition(40, 300);
    EXPECT_EQ(dialog.Position(40), 255);
    dialog.SetRange(40, 10, 20);
    // Narrowing the range clamps the stored position too, here from 255 down to 20.
    EXPECT_EQ(dialog.Position(40), 20);
    dialog.SetPosition(40, -5);
    EXPECT_EQ(dialog.Position(40), 10);
}

TEST_F(DialogTest, SliderReportsTrackingAndTheFinalPosition)
{
    dialog.AddControl(Make(41, ControlKind::Slider));
    dialog.UserSlid(41, 12, false);
    dialog.UserSlid(41, 15, true);
    EXPECT_EQ(dialog.events,
        (std::vector<Event> {{"scroll5", 41, 12}, {"scroll4", 41, 15}, {"scroll8", 41, 15}}));
    EXPECT_EQ(dialog.Position(41), 15);
}

TEST_F(DialogTest, ListsKeepItemDataAndSortedOrder)
{
    dialog.AddControl(Make(50, ControlKind::ListBox, style::kSorted));
    dialog.AddItem(50, "delta", 4);
    dialog.AddItem(50, "bravo", 2);
    dialog.SetSelection(50, 1); // "delta"
    // A sorted list places "alpha" first and shifts "delta" from index 1 to index 2.
    dialog.AddItem(50, "alpha", 1);
    EXPECT_EQ(dialog.ItemText(50, 0), "alpha");
    EXPECT_EQ(dialog.ItemText(50, 2), "delta");
    EXPECT_EQ(dialog.Selection(50), 2); // the selection follows its item
    EXPECT_EQ(dialog.ItemData(50, 1), 2);
    EXPECT_EQ(dialog.FindItemData(50, 4), 2);
    EXPECT_EQ(dialog.FindItemData(50, 9), -1);
    // Out-of-range reads give item data 0, and an out-of-range selection reads as -1.
    EXPECT_EQ(dialog.ItemData(50, 7), 0);
    dialog.SetSelection(50, 7);
    EXPECT_EQ(dialog.Selection(50), -1);

    dialog.UserSelected(50, 0);
    EXPECT_EQ(dialog.events.back(), (Event {"command", 50, cmd::kSelChange}));
}

TEST_F(DialogTest, EditChangesOnlyWhenTheTextDiffers)
{
    dialog.AddControl(Make(60, ControlKind::Edit));
    // The control still holds its caption "c60", so this edit changes nothing and raises no event.
    dialog.UserEdited(60, "c60");
    dialog.UserEdited(60, "12");
    dialog.UserLeftEdit(60);
    EXPECT_EQ(dialog.events,
        (std::vector<Event> {{"command", 60, cmd::kChange}, {"command", 60, cmd::kKillFocus}}));
}

TEST_F(DialogTest, ListViewAndTreeReportThroughNotifications)
{
    dialog.AddControl(Make(70, ControlKind::ListView, style::kCheckBoxes));
    dialog.SetRows(70, {{{"a", "1"}, 10, true}, {{"b", "2"}, 20, false}});
    dialog.UserCheckedRow(70, 1, true);
    // The missing row is ignored and adds no notification, so only one item-changed notice for
    // control 70 appears below.
    dialog.UserCheckedRow(70, 5, true); // no such row
    EXPECT_TRUE(dialog.Find(70)->state.rows[1].checked);
    EXPECT_EQ(dialog.ItemData(70, 1), 20);

    dialog.AddControl(Make(71, ControlKind::TreeView));
    dialog.SetTree(71, {{1, 0, "RS232", 0, true}, {2, 1, "ttyS0", 7, false}});
    dialog.UserSelectedTreeItem(71, 2);
    ASSERT_NE(dialog.FindTreeItem(71, dialog.Selection(71)), nullptr);
    // The tree selection holds the item id, 2, which FindTreeItem maps back to the item with data
    // 7.
    EXPECT_EQ(dialog.FindTreeItem(71, dialog.Selection(71))->data, 7);

    EXPECT_EQ(dialog.events,
        (std::vector<Event> {
            {"notify", 70, notify::kItemChanged}, {"notify", 71, notify::kTreeSelChanged}}));
}

TEST_F(DialogTest, ChildDialogNotifiesItsParentUnderItsControlId)
{
    Dialog child(host, 181, "", 100, 20);
    dialog.AddControl(Make(1086, ControlKind::Custom));
    // The link is set in both directions: SetChild for the parent and SetParent for the child.
    dialog.SetChild(1086, &child);
    child.SetParent(&dialog, 1086);
    child.NotifyParent(notify::kValueChanged);
    EXPECT_EQ(dialog.events, (std::vector<Event> {{"notify", 1086, notify::kValueChanged}}));
}

TEST_F(DialogTest, InitRunsOnce)
{
    dialog.Init();
    dialog.Init();
    // Init can be called repeatedly, but OnInitDialog runs only the first time.
    EXPECT_EQ(dialog.events, (std::vector<Event> {{"init", 0, 0}}));
}

} // namespace
} // namespace camvoy::ui
