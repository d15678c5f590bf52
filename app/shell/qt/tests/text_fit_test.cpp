// Every dialog and page of the program, rendered in the desktop's font and in a small and a
// large one: no label, button, check box, radio button or group box title may be cut by its
// widget. A failure names the dialog template, the control and the text.
#include "qt_environment.h"
#include "test_doubles.h"

#include "dialog_widget.h"
#include "main_window.h"
#include "qt_host.h"
#include "sheet_widget.h"

#include "camvoy/shell/about.h"
#include "camvoy/shell/camera_info_page.h"
#include "camvoy/shell/main_window_model.h"
#include "families/common/family_driver.h"
#include "families/common/generic_family_page.h"
#include "families/common/save_restore_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <optional>

namespace camvoy::qt {
namespace {

using testing::FakeSession;
using testing::IdleDriver;

using ui::ControlKind;

// What a text needs against the room its widget gives it; one is only made for a text that does
// not fit.
struct Shown {
    QString text;
    QSize needed;
    QSize room;
};

// Returns nothing when the text fits in both directions; one pixel over in either is a cut, e.g.
// needed 101x14 against a room of 100x20.
std::optional<Shown> Cut(const QString &text, QSize needed, QSize room)
{
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return std::nullopt;
    return Shown {text, needed, room};
}

std::optional<Shown> LabelCut(const QLabel &label)
{
    // An empty label has nothing that can be cut.
    if (label.text().isEmpty())
        return std::nullopt;
    const int m = label.margin();
    // The room is the contents rectangle shrunk by the margin on every side, so a margin of 2
    // takes 4 pixels off each dimension.
    const QRect room = label.contentsRect().adjusted(m, m, -m, -m);
    const int flags = label.wordWrap() ? Qt::TextWordWrap : 0;
    // The width is held to the room's and the height left open, so a word-wrapped label reports
    // how tall its wrapped lines grow, while an unwrapped one reports the full width of its single
    // line.
    const QRect needed = label.fontMetrics().boundingRect(
        QRect(0, 0, room.width(), QWIDGETSIZE_MAX), flags, label.text());
    return Cut(label.text(), needed.size(), room.size());
}

// The room is what the style leaves for the label once the bevel or indicator is drawn.
std::optional<Shown> ButtonCut(const QAbstractButton &button)
{
    if (button.text().isEmpty())
        return std::nullopt;
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    // Push-button contents are the default; check boxes and radio buttons ask the style for the
    // area beside their indicator instead.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(&button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton *>(&button))
        contents = QStyle::SE_RadioButtonContents;
    const QRect room = button.style()->subElementRect(contents, &option, &button);
    // Measured with mnemonics shown, so a single '&' takes no width and "&&" counts as one drawn
    // ampersand.
    QSize needed = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
    // Only push buttons put an icon beside the text here: its width plus 4 pixels is added, and
    // the taller of icon and text sets the height.
    if (!button.icon().isNull() && contents == QStyle::SE_PushButtonContents)
        needed = QSize(needed.width() + button.iconSize().width() + 4,
            std::max(needed.height(), button.iconSize().height()));
    return Cut(button.text(), needed, room.size());
}

std::optional<Shown> GroupTitleCut(const QGroupBox &box)
{
    if (box.title().isEmpty())
        return std::nullopt;
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.lineWidth = 1;
    option.textAlignment = box.alignment();
    // The option is filled as for a framed group box with a label, so the style places the title
    // where it would paint it.
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect title
        = box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    // The title fits when its whole rectangle lies inside the box; otherwise the needed size is
    // the title's far edge measured from the box's origin.
    if (box.rect().contains(title))
        return std::nullopt;
    return Shown {box.title(), QSize(title.right() + 1, title.bottom() + 1), box.size()};
}

// Only labels, buttons and group boxes carry text to check; every other widget passes.
std::optional<Shown> TextCut(const QWidget &widget)
{
    if (auto *label = qobject_cast<const QLabel *>(&widget))
        return LabelCut(*label);
    if (auto *button = qobject_cast<const QAbstractButton *>(&widget))
        return ButtonCut(*button);
    if (auto *box = qobject_cast<const QGroupBox *>(&widget))
        return GroupTitleCut(*box);
    return std::nullopt;
}

// Hidden controls count too: a description or the camera's state shows them later.
void ExpectTextFits(const DialogWidget &view)
{
    // ASSERT leaves only this helper call, so the test still goes on to the next dialog.
    ASSERT_NE(view.Model(), nullptr);
    const ui::Dialog &model = *view.Model();
    for (const auto &control : model.Controls()) {
        const QWidget *widget = view.WidgetOf(*control);
        ASSERT_NE(widget, nullptr)
            << "template " << model.TemplateId() << ", control " << control->tmpl.id;
        // An embedded child dialog is checked control by control through its own model, not as a
        // single widget.
        if (auto *child = qobject_cast<const DialogWidget *>(widget)) {
            ExpectTextFits(*child);
            continue;
        }
        // ADD_FAILURE rather than an assertion, so every cut text of a dialog is reported in the
        // same run.
        if (std::optional<Shown> cut = TextCut(*widget))
            ADD_FAILURE() << "template " << model.TemplateId() << ", control " << control->tmpl.id
                          << ": \"" << cut->text.toStdString() << "\" needs " << cut->needed.width()
                          << "x" << cut->needed.height() << ", has " << cut->room.width() << "x"
                          << cut->room.height();
    }
}

void Render(DialogWidget &view)
{
    // The view takes the size it asks for under the current font before being shown, so texts are
    // measured as they would be laid out.
    view.resize(view.sizeHint());
    view.show();
}

// A family page of value controls, a drop-down list and radio buttons, laid out as the
// families lay out theirs.
std::unique_ptr<families::CGenericFamilyPage> ValueControlPage(
    ui::Host &host, families::CFamilyDriver &driver)
{
    using families::PageControl;
    using Kind = PageControl::Kind;
    using description::DescId;
    // Each PageControl ties a description id to the templates above by id, e.g. the gain to static
    // 1035 inside group box 1036; the radio control maps buttons 1061 and 1062 to the values 0 and
    // 1.
    auto page = std::make_unique<families::CGenericFamilyPage>(host, driver, 150, "Gain & Offset",
        380, 240,
        std::vector<ui::ControlTemplate> {
            {1036, ControlKind::GroupBox, "Gain", {8, 8, 364, 50}, 0, 0, {}},
            {1035, ControlKind::Static, "Common|dB", {16, 26, 348, 22}, 0, 0, {}},
            {1040, ControlKind::GroupBox, "Integration Time", {8, 64, 364, 50}, 0, 0, {}},
            {1041, ControlKind::Static, "|us", {16, 82, 348, 22}, 0, 0, {}},
            {1050, ControlKind::GroupBox, "Timing mode", {8, 120, 364, 50}, 0, 0, {}},
            {1051, ControlKind::DropDownList, "", {16, 138, 200, 22}, 0, 0, {}},
            {1060, ControlKind::GroupBox, "Image source", {8, 176, 364, 50}, 0, 0, {}},
            {1061, ControlKind::RadioButton, "Sensor image", {16, 196, 120, 18}, ui::style::kGroup,
                0, {}},
            {1062, ControlKind::RadioButton, "Test image", {150, 196, 120, 18}, 0, 0, {}},
        },
        std::vector<PageControl> {
            {DescId::GAIN, Kind::Value, 1, 1035, 1036, {}, {}, 0},
            {DescId::INTEG_TIME, Kind::Value, 2, 1041, 1040, {}, {}, 0},
            {DescId::TIMING_MODE, Kind::DropDown, 3, 1051, 1050, {}, {}, 0},
            {DescId::PATTERN, Kind::Radio, 4, 0, 1060, {}, {{1061, 0}, {1062, 1}}, 0},
        });
    page->Init();
    return page;
}

void RenderEveryDialog()
{
    QtHost host;
    {
        // A fixed version keeps the version line the same in every run.
        shell::AboutDialog about(host, shell::FileVersion {8, 1, 0, 3});
        DialogWidget view(about);
        Render(view);
        ExpectTextFits(view);
    }
    {
        shell::MainWindowModel model(host, "/tmp");
        FakeSession session;
        model.SetSession(&session);
        MainWindow window(model);
        window.show();
        ExpectTextFits(*window.ButtonRow()); // disconnected
        // Long texts, a full path and a family value whose top byte selects a picture fill the
        // info page before it is measured.
        model.InfoPage().Fill("OVRINA X4 4K 40MHz", "Line 3 left", "FPGA 3.1 / MCU 1.7",
            "/opt/Config/ov4k.xml", 0x04000000);
        // After the connect button is clicked, the row is measured again for its connected state.
        qobject_cast<QPushButton *>(
            window.ButtonRow()->WidgetOf(shell::MainWindowModel::kConnectButton))
            ->click();
        ExpectTextFits(*window.ButtonRow()); // connected
        DialogWidget *info = window.SheetWidget()->PageWidget(model.InfoPage());
        ASSERT_NE(info, nullptr);
        ExpectTextFits(*info);
    }
    // One IdleDriver serves both family pages; it sends nothing and returns fixed results, so
    // neither a camera nor a port is needed.
    IdleDriver driver;
    {
        families::CSaveRestorePage page(host, driver);
        DialogWidget view(page);
        Render(view);
        // Here Init runs after the view is shown, so whatever it sets reaches the widgets through
        // the model before measuring.
        page.Init();
        ExpectTextFits(view);
    }
    {
        auto page = ValueControlPage(host, driver);
        DialogWidget view(*page);
        Render(view);
        ExpectTextFits(view);
    }
}

TEST(TextFit, EveryDialogShowsAllOfItsTextsInAnyDialogFont)
{
    const QFont desktop = QApplication::font();
    // 0 keeps the desktop's own size; 7 and 14 give a small and a large font, and every dialog is
    // built again under each.
    for (int points : {0, 7, 14}) {
        QFont font = desktop;
        if (points != 0)
            font.setPointSize(points);
        // Set application-wide before the dialogs are built, so each new widget takes this font.
        QApplication::setFont(font);
        SCOPED_TRACE("dialog font " + font.toString().toStdString());
        RenderEveryDialog();
    }
    // The desktop font is put back so later tests start from it.
    QApplication::setFont(desktop);
}

} // namespace
} // namespace camvoy::qt
