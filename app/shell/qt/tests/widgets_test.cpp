// The renderer keeps widgets and model in step both ways; the Qt host's services.
#include "qt_environment.h"

#include "console_widget.h"
#include "custom_widgets.h"
#include "dialog_widget.h"
#include "main_window.h"
#include "qt_host.h"
#include "terminal_window.h"

#include "camvoy/shell/main_window_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextBlock>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace camvoy::qt {
namespace {

using testing::SavePng;
using ui::ControlKind;

// A dialog model with one control of each kind, given ranges, items, rows, a tree, a picture and
// text, that records the commands and scroll positions its widgets send back.
class EveryKind : public ui::Dialog {
public:
    explicit EveryKind(ui::Host &host)
        : Dialog(host, 500, "Every control", 520, 330)
    {
        // "&&" is an escaped ampersand kept as one, while the '&' in "&Gain:" marks a mnemonic
        // that the renderer drops from the label.
        Add(10, ControlKind::GroupBox, "Black && White", {8, 4, 250, 110});
        Add(11, ControlKind::Static, "&Gain:", {16, 24, 60, 20});
        Add(12, ControlKind::Edit, "12", {80, 24, 60, 22}, ui::style::kNumber | ui::style::kRight);
        // The spin control names control 12 as its buddy and sets it as an integer.
        Add(13, ControlKind::Spin, "", {140, 24, 16, 22}, ui::style::kSetBuddyInt, 12);
        Add(14, ControlKind::Slider, "", {16, 52, 230, 24});
        Add(15, ControlKind::CheckBox, "Auto center", {16, 82, 110, 22});
        // kGroup starts a radio group that 17 joins, so checking one unchecks the other.
        Add(16, ControlKind::RadioButton, "Sensor image", {130, 82, 120, 22}, ui::style::kGroup);
        Add(17, ControlKind::RadioButton, "Test image", {130, 104, 120, 22});
        Add(18, ControlKind::DropDownList, "", {270, 8, 120, 24});
        Add(19, ControlKind::ListBox, "", {270, 40, 120, 70});
        Add(20, ControlKind::ListView, "", {8, 130, 250, 90}, ui::style::kCheckBoxes);
        Add(21, ControlKind::TreeView, "", {270, 120, 120, 100});
        Add(22, ControlKind::Progress, "", {8, 230, 250, 16});
        Add(23, ControlKind::Picture, "", {400, 8, 110, 80});
        Add(24, ControlKind::RichText, "", {270, 230, 240, 60}, ui::style::kReadOnly);
        Add(25, ControlKind::Slider, "", {480, 100, 24, 120}, ui::style::kVertical);
        Add(26, ControlKind::Custom, "", {8, 256, 250, 30});
        Add(ui::kIdOk, ControlKind::PushButton, "OK", {400, 300, 70, 24}, ui::style::kDefault);
        SetRange(13, 0, 20);
        SetPosition(13, 12);
        SetRange(14, 0, 255);
        SetPosition(14, 128);
        SetColours(14, ui::Rgb {255, 255, 255}, ui::Rgb {255, 0, 0});
        SetRange(25, 0, 7);
        SetCheck(16, 1);
        SetItems(18, {{"9600", 9600}, {"19200", 19200}, {"115200", 115200}});
        SetSelection(18, 0);
        SetItems(19, {{"read 10", 0}, {"w MODE 3", 0}});
        SetColumns(20, {{"Name", 120}, {"ID", 40}, {"Release", 70}});
        // Each row is its cells, a value and a checked flag; the FPGA row starts checked.
        SetRows(20, {{{"FPGA", "1", "3.01"}, 0, true}, {{"MCU", "2", "1.07"}, 1, false}});
        // Items are id, parent id, text, a value and a flag; item 2 has parent 1, so the tree has
        // two top-level items with ttyS0 under RS232.
        SetTree(21,
            {{1, 0, "RS232", 0, true}, {2, 1, "ttyS0", 10, false},
                {3, 0, "Camera Link", 0, false}});
        SetPosition(22, 60);
        SetPicture(23, "family_ovrina_x4");
        SetText(24, "Package for OVRINA X4 cameras");
    }

    std::vector<std::pair<int, int>> commands;
    std::vector<std::pair<int, int>> scrolls;
    void OnCommand(int id, int code) override { commands.emplace_back(id, code); }
    void OnScroll(int id, ui::ScrollCode, int position) override
    {
        scrolls.emplace_back(id, position);
    }

private:
    // Fills styles and buddy with their defaults and leaves the template's last field empty.
    void Add(int id, ControlKind kind, const char *caption, ui::Rect rect, uint32_t styles = 0,
        int buddy = 0)
    {
        AddControl({id, kind, caption, rect, styles, buddy, {}});
    }
};

class Renderer : public ::testing::Test {
protected:
    // qobject_cast yields nullptr when the id has no widget or its widget is of another type.
    template<typename W> W *Widget(int id) { return qobject_cast<W *>(view.WidgetOf(id)); }

    // Members are built in declaration order, host, then the model on it, then the view on the
    // model, and destroyed in reverse, so the view goes before the model it shows.
    QtHost host;
    EveryKind model {host};
    DialogWidget view {model};
};

TEST_F(Renderer, RendersEveryKindAtItsPosition)
{
    view.resize(model.Width(), model.Height());
    view.show();
    // Template pixels are laid out for a font whose letters average 6 pixels and whose lines
    // are 13 apart; the view stretches them to its own font.
    const QFontMetricsF metrics(view.font());
    const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // Average letter width over 6; e.g. if the 52 letters take 364 pixels, sx is 7/6, and the
    // slider's left edge at 16 lands near 18.7.
    const double sx = metrics.horizontalAdvance(letters) / 52 / 6;
    // Line spacing is rounded up first: 15.2 becomes 16, giving sy of 16/13, about 1.23.
    const double sy = std::ceil(metrics.lineSpacing()) / 13;
    const QRect slider = view.WidgetOf(14)->geometry();
    EXPECT_NEAR(slider.left(), 16 * sx, 1);
    EXPECT_NEAR(slider.top(), 52 * sy, 1);
    // QRect's right and bottom are inclusive, hence the +1 to get the far edge.
    EXPECT_NEAR(slider.right() + 1, (16 + 230) * sx, 1);
    EXPECT_NEAR(slider.bottom() + 1, (52 + 24) * sy, 1);
    // The view cannot be shrunk below the size its template asks for.
    EXPECT_EQ(view.minimumSize(), view.sizeHint());
    EXPECT_NEAR(view.sizeHint().width(), 520 * sx, 1);
    EXPECT_EQ(Widget<QLabel>(11)->text(), "Gain:"); // mnemonic mark dropped
    EXPECT_EQ(Widget<QSlider>(14)->value(), 128);
    EXPECT_EQ(Widget<QComboBox>(18)->count(), 3);
    EXPECT_EQ(Widget<QTreeWidget>(20)->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(Widget<QTreeWidget>(21)->topLevelItemCount(), 2);
    EXPECT_TRUE(Widget<QRadioButton>(16)->isChecked());
    EXPECT_FALSE(SavePng(view, "every_control_kind").isEmpty());
}

TEST_F(Renderer, ModelChangesReachTheWidgets)
{
    model.SetText(11, "Offset");
    model.Enable(14, false);
    model.Show(15, false);
    model.SetToolTip(12, "Gain adjustement");
    model.SetCheck(17, 1);
    EXPECT_EQ(Widget<QLabel>(11)->text(), "Offset");
    EXPECT_FALSE(view.WidgetOf(14)->isEnabled());
    EXPECT_TRUE(view.WidgetOf(15)->isHidden());
    EXPECT_EQ(view.WidgetOf(12)->toolTip(), "Gain adjustement");
    // 16 and 17 share one group, so checking 17 in the model unchecks 16 in the view.
    EXPECT_FALSE(Widget<QRadioButton>(16)->isChecked()); // the group follows the model
    EXPECT_TRUE(Widget<QRadioButton>(17)->isChecked());

    // Controls added or removed after the view exists gain or lose their widget at once.
    model.AddControl({30, ControlKind::PushButton, "Build", {300, 300, 60, 24}, 0, 0, {}});
    ASSERT_NE(Widget<QPushButton>(30), nullptr);
    model.RemoveControl(30);
    EXPECT_EQ(view.WidgetOf(30), nullptr);
}

TEST_F(Renderer, OperatorActionsReachTheModel)
{
    Widget<QCheckBox>(15)->click();
    EXPECT_EQ(model.Check(15), 1);
    Widget<QRadioButton>(17)->click();
    EXPECT_EQ(model.Check(16), 0);
    EXPECT_FALSE(Widget<QRadioButton>(16)->isChecked());
    // activated and textEdited are emitted by Qt only on the operator's own action, not when an
    // index or text is set in code, so the test emits them itself.
    emit Widget<QComboBox>(18)->activated(2);
    EXPECT_EQ(model.Selection(18), 2);
    emit Widget<QLineEdit>(12)->textEdited("15");
    EXPECT_EQ(model.Text(12), "15");
    // Commands arrive in the order of the actions, each with its own notification code.
    EXPECT_EQ(model.commands,
        (std::vector<std::pair<int, int>> {{15, ui::cmd::kClicked}, {17, ui::cmd::kClicked},
            {18, ui::cmd::kSelChange}, {12, ui::cmd::kChange}}));

    Widget<QSlider>(14)->setValue(200); // a key or page step, not a drag
    EXPECT_EQ(model.Position(14), 200);
    auto *tree = Widget<QTreeWidget>(21);
    // ttyS0 carries id 2, and the model's selection reports that id.
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    EXPECT_EQ(model.Selection(21), 2);
    auto *rows = Widget<QTreeWidget>(20);
    rows->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(model.Find(20)->state.rows[1].checked);
}

// A custom widget that copies the control's text from the model on each sync.
class BadgeWidget : public QLabel, public CustomWidget {
public:
    explicit BadgeWidget(QWidget *parent)
        : QLabel(parent)
    {
    }
    void SyncFromModel(const ui::Control &control) override
    {
        setText(QString::fromStdString(control.state.text));
    }
};

TEST(CustomControls, FactoryOrEmbeddedChildDialog)
{
    QtHost host;
    // The factory is found by class name, matched against the template's last field.
    RegisterCustomWidget("badge",
        [](ui::Dialog &, const ui::Control &, QWidget *parent) { return new BadgeWidget(parent); });
    ui::Dialog page(host, 150, "Gain & Offset", 300, 120);
    page.AddControl({1086, ControlKind::Custom, "", {8, 8, 200, 24}, 0, 0, "badge"});
    ui::Dialog child(host, 181, "", 200, 24);
    child.AddControl({1087, ControlKind::Edit, "42", {0, 0, 60, 22}, 0, 0, {}});
    // No factory is registered for this name; with a child dialog set, the control is shown as a
    // nested view of that child.
    page.AddControl({1090, ControlKind::Custom, "", {8, 40, 200, 24}, 0, 0, "no such class"});
    page.SetChild(1090, &child);

    DialogWidget view(page);
    // Set after the view exists, so the text reaches the badge through SyncFromModel.
    page.SetText(1086, "x1.5");
    auto *badge = dynamic_cast<BadgeWidget *>(view.WidgetOf(1086));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), "x1.5");
    auto *nested = dynamic_cast<DialogWidget *>(view.WidgetOf(1090));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit *>(nested->WidgetOf(1087))->text(), "42");
}

TEST(QtHostServices, NameFiltersAndTimersAndPostedMessages)
{
    // Each "description|pattern" pair becomes one filter with the pattern in parentheses, ';'
    // turning into a space and "||" ending the list; a description that already names its pattern
    // still gets it appended.
    EXPECT_EQ(QtNameFilters("Update camera file (*.udt)|*.udt||"),
        QStringList {"Update camera file (*.udt) (*.udt)"});
    EXPECT_EQ(QtNameFilters("Text|*.txt;*.log|All|*.*||"),
        (QStringList {"Text (*.txt *.log)", "All (*.*)"}));

    QtHost host;
    struct Ticking : ui::Dialog {
        explicit Ticking(ui::Host &h)
            : Dialog(h, 144, "Waiting ...", 100, 50)
        {
        }
        int ticks = 0;
        void OnTimer(int id) override
        {
            // The timer is killed from its own handler on the third tick.
            if (++ticks == 3)
                KillTimer(id);
        }
    };
    auto dialog = std::make_unique<Ticking>(host);
    dialog->SetTimer(7, 10);
    EXPECT_TRUE(host.HasTimer(*dialog, 7));
    ASSERT_TRUE(testing::WaitFor([&] { return dialog->ticks == 3; }));
    EXPECT_FALSE(host.HasTimer(*dialog, 7));
    // Timer 8 is still running when the dialog is destroyed; processEvents then delivers whatever
    // was pending, with the dialog already gone.
    dialog->SetTimer(8, 10);
    dialog.reset(); // its timers go with it
    QApplication::processEvents();

    struct Target : ui::MessageTarget {
        std::vector<uint32_t> seen;
        intptr_t HandleMessage(uint32_t message, uintptr_t, intptr_t) override
        {
            seen.push_back(message);
            return 0;
        }
    } target;
    host.SetMainWindow(&target);
    host.PostToMainWindow(ui::msg::kRegisterChanged, 1, 2);
    // The message is posted, not sent, so it waits for the event loop.
    EXPECT_TRUE(target.seen.empty()); // not before the current event is over
    ASSERT_TRUE(testing::WaitFor([&] { return !target.seen.empty(); }));
    EXPECT_EQ(target.seen, std::vector<uint32_t> {ui::msg::kRegisterChanged});
    // A path that does not exist makes ShellOpen return 2.
    EXPECT_EQ(host.ShellOpen("/nonexistent/CamvoyHlpENU.pdf"), 2u);
}

TEST(MainWindowCommands, ExitClosesAndTerminalToggles)
{
    QtHost host;
    shell::MainWindowModel model(host, "/tmp");
    TerminalWindow terminal(host, ::testing::TempDir() + "/widgets-History.log");
    MainWindow window(model);
    // The listener keeps the model's terminal flag, which checks the menu action, in step with the
    // terminal's visibility, also when the terminal is closed directly.
    terminal.SetVisibilityListener([&model](bool visible) { model.SetTerminalVisible(visible); });
    model.SetCommandHandler(shell::command::kExit, [&window] { window.close(); });
    model.SetCommandHandler(
        shell::command::kTerminal, [&terminal] { terminal.setVisible(!terminal.isVisible()); });
    window.show();
    EXPECT_TRUE(window.Action(shell::command::kExit)->isEnabled());
    window.Action(shell::command::kTerminal)->trigger();
    EXPECT_TRUE(terminal.isVisible());
    EXPECT_TRUE(window.Action(shell::command::kTerminal)->isChecked());
    terminal.close(); // closing only hides it
    EXPECT_FALSE(terminal.isVisible());
    EXPECT_FALSE(window.Action(shell::command::kTerminal)->isChecked());
    window.Action(shell::command::kExit)->trigger();
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace camvoy::qt
