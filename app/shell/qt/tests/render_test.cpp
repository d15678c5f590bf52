// Renders the main window and every dialog built so far offscreen, checks what the
// operator sees, and keeps a picture of each in the build tree.
#include "qt_environment.h"
#include "test_doubles.h"

#include "console_widget.h"
#include "dialog_widget.h"
#include "main_window.h"
#include "qt_host.h"
#include "sheet_widget.h"
#include "terminal_window.h"
#include "wizard_dialog.h"

#include "camvoy/shell/about.h"
#include "camvoy/shell/main_window_model.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace camvoy::qt {
namespace {

using testing::FakeSession;

using testing::SavePng;
using M = shell::MainWindowModel;

// A picture counts only if the file exists and is over 100 bytes, which catches a save that failed
// or left an almost empty file.
void ExpectPicture(const QString &path)
{
    QFileInfo info(path);
    EXPECT_TRUE(info.exists()) << path.toStdString();
    EXPECT_GT(info.size(), 100) << path.toStdString();
}

// The session exists in every test but is attached to the model only where a test calls
// SetSession.
class MainWindowRender : public ::testing::Test {
protected:
    QtHost host;
    M model {host, "/tmp"};
    FakeSession session;
};

// Without a session the connect button is disabled, and of the listed actions only About stays
// enabled.
TEST_F(MainWindowRender, WithoutSessionTheConnectButtonIsDisabled)
{
    MainWindow window(model);
    window.show();
    auto *button = qobject_cast<QPushButton *>(window.ButtonRow()->WidgetOf(M::kConnectButton));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->text(), "Connect");
    EXPECT_EQ(button->toolTip(), "Open connection with camera (port ttyS0, 9600 baud)");
    for (int id :
        {shell::command::kDumpCameraInfos, shell::command::kPort, shell::command::kPreferences,
            shell::command::kCameraDetection, shell::command::kUpdateCamera, shell::command::kExit})
        EXPECT_FALSE(window.Action(id)->isEnabled()) << id;
    EXPECT_TRUE(window.Action(shell::command::kAbout)->isEnabled());
    ExpectPicture(SavePng(window, "main_window_no_session"));
}

TEST_F(MainWindowRender, DisconnectedAndConnected)
{
    model.SetSession(&session);
    // Empty handlers for these two commands; the test then checks that their enabled state follows
    // the connection.
    model.SetCommandHandler(shell::command::kPort, [] {});
    model.SetCommandHandler(shell::command::kDumpCameraInfos, [] {});
    MainWindow window(model);
    window.show();
    auto *button = qobject_cast<QPushButton *>(window.ButtonRow()->WidgetOf(M::kConnectButton));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());

    EXPECT_EQ(button->text(), "Connect");
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(button->palette().color(QPalette::Button), QColor(224, 224, 224));
    // With a session attached, the label shows the session's port, unlike the ttyS0/9600 tooltip
    // seen without one.
    EXPECT_EQ(window.PortLabel()->text(), "Port : ttyUSB0, 115200 baud");
    EXPECT_FALSE(window.SheetWidget()->isVisible());
    EXPECT_TRUE(window.ButtonRow()->WidgetOf(M::kDisconnectedPicture)->isVisible());
    EXPECT_TRUE(window.Action(shell::command::kPort)->isEnabled());
    EXPECT_FALSE(window.Action(shell::command::kDumpCameraInfos)->isEnabled());
    ExpectPicture(SavePng(window, "main_window_disconnected"));

    // The click connects; the info page is then filled so the connected picture shows camera data.
    button->click();
    model.InfoPage().Fill(
        "OVRINA X4 4K 40MHz", "Line 3 left", "2.4.1", "/opt/Config/ov4k.xml", 0x04000000);
    EXPECT_EQ(button->text(), "Disconnect");
    EXPECT_TRUE(button->isChecked());
    // The checked button gets its own colour, distinct from the disconnected grey.
    EXPECT_EQ(button->palette().color(QPalette::Button), QColor(200, 224, 255));
    EXPECT_EQ(button->toolTip(), "Close connection with camera");
    EXPECT_TRUE(window.SheetWidget()->isVisible());
    EXPECT_FALSE(window.ButtonRow()->WidgetOf(M::kDisconnectedPicture)->isVisible());
    EXPECT_TRUE(window.ButtonRow()->WidgetOf(M::kConnectedPicture)->isVisible());
    EXPECT_FALSE(window.Action(shell::command::kPort)->isEnabled());
    EXPECT_TRUE(window.Action(shell::command::kDumpCameraInfos)->isEnabled());
    EXPECT_EQ(window.SheetWidget()->tabText(0), "Camera Info");
    ExpectPicture(SavePng(window, "main_window_connected"));

    // A second click disconnects, and the sheet is hidden again.
    button->click();
    EXPECT_EQ(button->text(), "Connect");
    EXPECT_FALSE(window.SheetWidget()->isVisible());
}

TEST(DialogRender, AboutBox)
{
    QtHost host;
    // The expected text "8.1.3" shows the third part, 0, left out of the displayed version.
    shell::AboutDialog about(host, shell::FileVersion {8, 1, 0, 3});
    DialogWidget widget(about);
    widget.resize(about.Width(), about.Height());
    widget.show();
    auto *version = qobject_cast<QLabel *>(widget.WidgetOf(shell::AboutDialog::kVersion));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), "Camvoy Version 8.1.3");
    ExpectPicture(SavePng(widget, "about_box"));
}

TEST(DialogRender, CameraInformationPage)
{
    QtHost host;
    shell::CameraInfoPage page(host);
    // A full Windows path is given; the label is expected to show only "pyral.xml".
    page.Fill("PYRAL 2M", "Station 4", "FPGA 3.1 / MCU 1.7", "C:\\Config\\pyral.xml", 0xA0000000);
    DialogWidget widget(page);
    widget.resize(page.Width(), page.Height());
    widget.show();
    auto *cfg = qobject_cast<QLabel *>(widget.WidgetOf(shell::CameraInfoPage::kCfgFile));
    ASSERT_NE(cfg, nullptr);
    EXPECT_EQ(cfg->text(), "pyral.xml");
    ExpectPicture(SavePng(widget, "camera_info_page"));
}

// A page with a multi-line static text (id 1000) and a progress bar (id 1001) set to 40.
class WizardPage : public ui::Page {
public:
    WizardPage(ui::Host &host, int templateId, const char *caption, const char *text)
        : Page(host, templateId, caption, 420, 240)
    {
        AddControl(
            {1000, ui::ControlKind::Static, text, {16, 16, 380, 60}, ui::style::kMultiLine, 0, {}});
        AddControl({1001, ui::ControlKind::Progress, "", {16, 100, 380, 18}, 0, 0, {}});
        SetPosition(1001, 40);
    }
    bool OnSetActive() override
    {
        // The page with template 141 offers only Next, and any other page offers Back and Finish,
        // which is what the test checks on each page.
        SetWizardButtons(
            TemplateId() == 141 ? ui::wizard::kNext : ui::wizard::kBack | ui::wizard::kFinish);
        return true;
    }
};

TEST(DialogRender, WizardFollowsThePagesButtons)
{
    QtHost host;
    ui::PropertySheet wizard("Update Camera Wizard", true);
    WizardPage first(host, 141, "Update Camera Wizard", "Welcome to Camvoy upload Wizard. ");
    WizardPage second(host, 142, "Synchronize with camera",
        "In order to update your camera, this wizard needs to establish special "
        "connection. Please power down your camera and press Next.");
    wizard.AddPage(first);
    wizard.AddPage(second);
    SheetDialog dialog(wizard);
    dialog.show();
    // Finds a button by its text, including the & mnemonic; null when no button matches.
    auto button = [&dialog](const char *text) {
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return static_cast<QPushButton *>(nullptr);
    };
    ASSERT_NE(button("&Next >"), nullptr);
    // Back is disabled because the first page asked for Next only.
    EXPECT_FALSE(button("< &Back")->isEnabled());
    ExpectPicture(SavePng(dialog, "wizard_first_page"));
    button("&Next >")->click();
    EXPECT_EQ(wizard.ActiveIndex(), 1);
    EXPECT_TRUE(button("< &Back")->isEnabled());
    EXPECT_TRUE(button("&Finish")->isEnabled());
    ExpectPicture(SavePng(dialog, "wizard_second_page"));
    // Finish must end with kIdWizardFinish both in the sheet model and as the Qt dialog's result.
    button("&Finish")->click();
    EXPECT_EQ(wizard.Result(), ui::kIdWizardFinish);
    EXPECT_EQ(dialog.result(), ui::kIdWizardFinish);
}

} // namespace
} // namespace camvoy::qt
