/*
 * Tests CValueControl through a scripted host. A page with one static placeholder counts the
 * control's value-changed notifications, and a fixture creates the control in that placeholder and
 * types by editing and then leaving the edit. Cases cover taking over the placeholder, converting
 * typed text in plain, scaled and formula modes, numbers that ignore the locale, formula failures,
 * unchanged confirmations, spin and slider moves, enabling and the row layout.
 */
#include "controls/value_control.h"

#include "camvoy/ui/scripted_host.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using camvoy::controls::CValueControl;
using namespace camvoy;

// Placeholder id; its caption "Gain|dB" is split into caption and unit.
constexpr int kPlaceholder = 1200;

// A page with one placeholder that counts the value control's notifications.
class Page : public ui::Dialog {
public:
    explicit Page(ui::Host &host)
        : ui::Dialog(host, 500, "Page", 400, 200)
    {
        AddControl({kPlaceholder, ui::ControlKind::Static, "Gain|dB", {10, 20, 300, 22}, 0, 0, {}});
    }
    void OnNotify(int id, int code) override
    {
        if (id == kPlaceholder && code == ui::notify::kValueChanged)
            ++notifications;
    }
    int notifications = 0;
};

// Create runs Init, whose OnInitDialog refreshes with notification on, so the count is reset
// afterwards.
struct Fixture {
    ui::ScriptedHost host;
    Page page {host};
    CValueControl control {host};
    Fixture()
    {
        EXPECT_TRUE(control.Create(kPlaceholder, page));
        page.notifications = 0;
    }
    std::string Shown() const { return control.Text(CValueControl::kIdEdit); }
    // Typing changes only the edit's text; leaving the edit runs ConfirmEdit, which parses and
    // applies it.
    void Type(const std::string &text)
    {
        control.UserEdited(CValueControl::kIdEdit, text);
        control.UserLeftEdit(CValueControl::kIdEdit);
    }
};

// Create replaces the static with a custom control that keeps the same rect and id and has this
// control as its child. The second half checks that an absent placeholder id fails.
TEST(ValueControl, TakesThePlaceholdersPlaceTextAndId)
{
    Fixture f;
    const ui::Control *slot = f.page.Find(kPlaceholder);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->tmpl.kind, ui::ControlKind::Custom);
    EXPECT_EQ(slot->tmpl.rect, (ui::Rect {10, 20, 300, 22}));
    EXPECT_EQ(slot->state.child, &f.control);
    EXPECT_EQ(f.control.Text(CValueControl::kIdCaption), "Gain");
    EXPECT_EQ(f.control.Text(CValueControl::kIdUnit), "dB");

    ui::ScriptedHost host;
    Page page(host);
    CValueControl missing(host);
    EXPECT_FALSE(missing.Create(4242, page));
}

// mode selects SetRange, SetScaledRange over 0 to 10, or the formulas reg/2 and ctrl*2.
struct TypedCase {
    const char *name;
    int mode; // 0 plain, 1 scaled, 2 formulas
    int initial;
    std::string typed;
    int expected;
    std::string shownAfter;
};

void PrintTo(const TypedCase &c, std::ostream *os)
{
    *os << c.name;
}

class ValueControlTyping : public testing::TestWithParam<TypedCase> { };

TEST_P(ValueControlTyping, ConvertsTypedTextToARegisterValue)
{
    const TypedCase &c = GetParam();
    Fixture f;
    if (c.mode == 0)
        f.control.SetRange(0, 1023);
    else if (c.mode == 1)
        f.control.SetScaledRange(0, 1023, 0.0f, 10.0f);
    else
        f.control.SetFormulaRange(0, 1023, "reg/2", "ctrl*2");
    f.control.SetValue(c.initial);
    EXPECT_EQ(f.page.notifications, 0) << "SetValue never notifies";
    f.Type(c.typed);
    EXPECT_EQ(f.control.GetValue(), c.expected);
    // A notification is due only when the typed text changed the register value.
    EXPECT_EQ(f.page.notifications, c.expected != c.initial ? 1 : 0);
    EXPECT_EQ(f.Shown(), c.shownAfter);
}

// Scaled 2.5 is 1023 * 2.5 / 10 = 255.75, truncated to 255, which shows back as 2.49, rounded to
// "2.5". In formula mode, 3.3 gives 6.6, rounded to 7 and shown as 7 / 2 = 3.5, while 1.25 gives
// exactly 2.5, rounded toward zero to 2 and shown as "1.0".
INSTANTIATE_TEST_SUITE_P(Cases, ValueControlTyping,
    testing::Values(TypedCase {"PlainNumber", 0, 5, "77", 77, "77"},
        TypedCase {"PlainAboveRangeGivesMaximum", 0, 5, "99999", 1023, "1023"},
        TypedCase {"PlainNotANumberReadsZero", 0, 5, "abc", 0, "0"},
        TypedCase {"ScaledTruncates", 1, 512, "2.5", 255, "2.5"},
        TypedCase {"ScaledAboveRange", 1, 512, "50", 1023, "10.0"},
        TypedCase {"FormulaRoundsHalfUp", 2, 0, "3.3", 7, "3.5"},
        TypedCase {"FormulaRoundsHalfTowardZero", 2, 0, "1.25", 2, "1.0"}),
    [](const testing::TestParamInfo<TypedCase> &param) { return std::string(param.param.name); });

// 512 / 1023 * 10 is 5.005, shown as "5.0"; 255 gives 2.493, shown as "2.5".
TEST(ValueControl, ScaledModeShowsThePhysicalValue)
{
    Fixture f;
    f.control.SetScaledRange(0, 1023, 0.0f, 10.0f);
    f.control.SetValue(512);
    EXPECT_EQ(f.Shown(), "5.0");
    f.control.SetValue(255);
    EXPECT_EQ(f.Shown(), "2.5");
}

// The desktop's locale (set by the toolkit at start-up) must not change how values read and
// show: a typed "2.5" is two and a half everywhere.
TEST(ValueControl, NumbersIgnoreTheDesktopLocale)
{
    // The previous locale name is copied before setlocale changes it, and it is restored at the
    // end.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr
        && std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no comma-decimal locale installed";
    Fixture f;
    f.control.SetScaledRange(0, 1023, 0.0f, 10.0f);
    f.control.SetValue(512);
    EXPECT_EQ(f.Shown(), "5.0");
    f.Type("2.5");
    EXPECT_EQ(f.control.GetValue(), 255);
    std::setlocale(LC_NUMERIC, previous.c_str());
}

// Both formulas fail to evaluate, so the edit shows "Error" and typed text cannot be converted;
// the register and the count stay put.
TEST(ValueControl, FormulaFailureShowsErrorAndKeepsTheValue)
{
    Fixture f;
    f.control.SetFormulaRange(0, 100, "reg/", "ctrl+");
    f.control.SetValue(40);
    EXPECT_EQ(f.Shown(), "Error");
    f.Type("12");
    EXPECT_EQ(f.control.GetValue(), 40);
    EXPECT_EQ(f.page.notifications, 0);
    EXPECT_EQ(f.Shown(), "Error");
}

// Refresh records what it shows as applied, so leaving the edit with "5.0" returns early.
// Otherwise the text would be read back as 1023 * 5 / 10 = 511.5, truncated to 511.
TEST(ValueControl, ConfirmingUnchangedTextSendsNothing)
{
    Fixture f;
    f.control.SetScaledRange(0, 1023, 0.0f, 10.0f);
    f.control.SetValue(512); // shows "5.0", which would read back as 511
    f.control.ConfirmEdit(); // Enter
    f.control.UserLeftEdit(CValueControl::kIdEdit);
    EXPECT_EQ(f.control.GetValue(), 512);
    EXPECT_EQ(f.page.notifications, 0);
}

// A spin click moves by the step and is clamped: 95 + 10 stops at 100, a further click leaves the
// value alone and sends nothing, and a click down gives 90.
TEST(ValueControl, SpinStepsAndStopsAtTheLimits)
{
    Fixture f;
    f.control.SetRange(0, 100);
    f.control.SetStep(10);
    f.control.SetValue(95);
    f.control.UserSpun(CValueControl::kIdSpin, +1);
    EXPECT_EQ(f.control.GetValue(), 100);
    EXPECT_EQ(f.page.notifications, 1);
    f.control.UserSpun(CValueControl::kIdSpin, +1);
    EXPECT_EQ(f.control.GetValue(), 100);
    EXPECT_EQ(f.page.notifications, 1) << "a click at the maximum notifies nothing";
    f.control.UserSpun(CValueControl::kIdSpin, -1);
    EXPECT_EQ(f.control.GetValue(), 90);
    EXPECT_EQ(f.page.notifications, 2);
}

// The spin steps from the slider's value, which is the clamped value shown, not the old 50.
TEST(ValueControl, SpinAfterARangeChangeStepsFromTheShownValue)
{
    Fixture f;
    f.control.SetRange(0, 100);
    f.control.SetValue(50);
    f.control.SetRange(200, 300); // the value is clamped to 200
    EXPECT_EQ(f.Shown(), "200");
    f.control.UserSpun(CValueControl::kIdSpin, +1);
    EXPECT_EQ(f.control.GetValue(), 201);
    f.control.UserSpun(CValueControl::kIdSpin, -1);
    EXPECT_EQ(f.control.GetValue(), 200);
}

TEST(ValueControl, SliderMovesNotify)
{
    Fixture f;
    f.control.SetRange(-10, 10);
    f.control.UserSlid(CValueControl::kIdSlider, -7, true);
    EXPECT_EQ(f.control.GetValue(), -7);
    EXPECT_EQ(f.Shown(), "-7");
    EXPECT_EQ(f.page.notifications, 1);
}

// EnableControl touches only the caption, slider, spin and unit, so the edit stays usable.
TEST(ValueControl, EnablingLeavesTheEditAlone)
{
    Fixture f;
    f.control.EnableControl(false);
    for (int id : {CValueControl::kIdCaption, CValueControl::kIdSlider, CValueControl::kIdSpin,
             CValueControl::kIdUnit})
        EXPECT_FALSE(f.control.IsEnabled(id)) << id;
    EXPECT_TRUE(f.control.IsEnabled(CValueControl::kIdEdit));
}

// With a caption of 60, an edit group of 60 + 16 - 2 = 74 and a unit of 40, the slider starts at
// 61 and gets 300 - 60 - 40 - 74 - 5 = 121. Hiding the caption and unit gives their widths to the
// slider and moves the edit right to 225.
TEST(ValueControl, LayoutFollowsTheRowRules)
{
    Fixture f; // 300 wide: caption 60, edit 60, spin 16, unit 40
    auto rect = [&](int id) { return f.control.Find(id)->tmpl.rect; };
    EXPECT_EQ(rect(CValueControl::kIdSlider).x, 61);
    EXPECT_EQ(rect(CValueControl::kIdSlider).width, 300 - 60 - 40 - 74 - 5);
    EXPECT_EQ(rect(CValueControl::kIdEdit).x, 300 - 40 - 74 - 1);
    EXPECT_EQ(rect(CValueControl::kIdUnit).x, 260);

    f.control.ShowCaption(false);
    f.control.ShowUnit(false);
    EXPECT_EQ(rect(CValueControl::kIdSlider).x, 0);
    EXPECT_EQ(rect(CValueControl::kIdSlider).width, 300 - 74 - 5);
    EXPECT_EQ(rect(CValueControl::kIdEdit).x, 300 - 74 - 1);
    EXPECT_FALSE(f.control.IsVisible(CValueControl::kIdUnit));
    EXPECT_FALSE(f.control.IsVisible(CValueControl::kIdCaption));
}

} // namespace
