// The OVRINA SX2 driver in the program's window: its seven pages rendered offscreen with the
// shipped description of the interpolated model, and a white balance the simulated camera
// runs while the waiting dialog shows, the window staying live between polls, Cancel asking
// the camera to stop.
#include "camera_link.h"
#include "dialog_widget.h"
#include "job_dialog.h"
#include "qt_environment.h"
#include "qt_host.h"
#include "sheet_widget.h"

#include "camvoy/ui/property_sheet.h"
#include "families/ovrina_sx2/auto_calibration_page.h"
#include "families/ovrina_sx2/ovrina_sx2_driver.h"
#include "families/ovrina_sx2/ovrina_sx2_pages.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace camvoy::families {
namespace {

using ovrina_sx2::COvrinaSx2AutoCalibrationPage;
using ovrina_sx2::COvrinaSx2Driver;
using testing::CameraLink;

// The path is rooted at CAMVOY_SOURCE_DIR, so the driver opens the description kept with the
// sources, and SetUp's Open must return 0 for it.
const std::string kDescription
    = std::string(CAMVOY_SOURCE_DIR) + "/config/ovrina_sx2_interpolated.xml";

// Scans the top-level widgets and returns the first visible QProgressDialog, or nullptr when none
// shows. Timer callbacks can then poll it on every tick without knowing when the driver opened it.
QProgressDialog *JobDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QProgressDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Members are built in declaration order: the link, host and sheet exist before tabs wraps the
// sheet and before the driver is made with host and sheet. They are destroyed in reverse, so the
// driver goes first.
class OvrinaSx2Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here skips the test body, so each test starts with a running simulated
        // camera, an opened driver and exactly seven pages shown in the tabs.
        ASSERT_TRUE(link.camera.Running()) << link.camera.Error();
        ASSERT_EQ(driver.Open(link.handle, kDescription), 0u);
        ASSERT_EQ(sheet.PageCount(), 7);
        tabs.resize(tabs.sizeHint());
        tabs.show();
    }
    // The driver is closed while the sheet and tabs it filled still exist, since the fixture's
    // members are destroyed only after TearDown.
    void TearDown() override { driver.Close(false); }
    // Sets the active page, tells the widget, then processes pending events so the page is laid
    // out and painted before it is measured or saved.
    void Show(int index)
    {
        sheet.SetActivePage(index);
        tabs.ActivePageChanged();
        QApplication::processEvents();
    }

    CameraLink link {"ovrina-sx2"};
    qt::QtHost host;
    ui::PropertySheet sheet {"Camvoy"};
    qt::PropertySheetWidget tabs {sheet};
    COvrinaSx2Driver driver {host, sheet};
};

TEST_F(OvrinaSx2Window, EveryPageRenders)
{
    // The matrix switched on, so its edits show live.
    ASSERT_TRUE(driver.SendText("N=1", false));
    // Each page in turn must be at least its size hint and must save to a PNG named by its index.
    // A file over 100 bytes counts as a rendered picture.
    for (int index = 0; index < sheet.PageCount(); ++index) {
        Show(index);
        qt::DialogWidget *page = tabs.PageWidget(*sheet.GetPage(index));
        ASSERT_NE(page, nullptr);
        EXPECT_GE(page->width(), page->sizeHint().width()) << index;
        EXPECT_GE(page->height(), page->sizeHint().height()) << index;
        const QString path = qt::testing::SavePng(
            tabs, QString::fromStdString("ovrina_sx2_" + std::to_string(index)));
        EXPECT_GT(QFileInfo(path).size(), 100);
    }
    qt::DialogWidget *color = tabs.PageWidget(*driver.ColorPage());
    using Color = ovrina_sx2::COvrinaSx2ColorPage;
    EXPECT_TRUE(color->WidgetOf(Color::MatrixEdit(4))->isEnabled());
    EXPECT_TRUE(color->WidgetOf(Color::kBlueControl)->isVisibleTo(color));
}

TEST_F(OvrinaSx2Window, WhiteBalanceRunsBehindTheWaitingDialog)
{
    Show(COvrinaSx2Driver::kAutoCalibrationSlot);
    COvrinaSx2AutoCalibrationPage &page = *driver.AutoCalibrationPage();
    // The window keeps handling its events while a poll waits for the camera.
    int ticks = 0;
    bool pictured = false;
    std::string text;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        ++ticks;
        QProgressDialog *dialog = JobDialog();
        // The dialog is pictured once, and only from the tenth tick on, about 200 ms into the run.
        if (dialog == nullptr || pictured || ticks < 10)
            return;
        text = dialog->labelText().toStdString();
        pictured
            = QFileInfo(qt::testing::SavePng(*dialog, "ovrina_sx2_waiting_running")).size() > 100;
    });
    watcher.start(20);
    // The watcher's callbacks can only fire during this blocking call, so the tick count is what
    // shows the window kept handling events.
    page.UserClicked(COvrinaSx2AutoCalibrationPage::kStartWhiteBalance);
    watcher.stop();

    EXPECT_GT(ticks, 20) << "the window stayed live through the 1.5 s run";
    EXPECT_TRUE(pictured);
    EXPECT_NE(text.find("Working..."), std::string::npos) << text;
    EXPECT_NE(page.Text(COvrinaSx2AutoCalibrationPage::kResultBox)
                  .find("Calibration completed successfully"),
        std::string::npos);
    // The last command sent must be "!=3", and the red gain must read 301 once the run has ended.
    const auto commands = link.camera.Commands();
    EXPECT_EQ(commands.back(), "!=3") << "the new colour gains are read";
    using Color = ovrina_sx2::COvrinaSx2ColorPage;
    EXPECT_EQ(driver.ColorPage()->ValueControl(Color::kRedControl)->GetValue(), 301);
    // Processes pending events so the ended state is painted before the final picture is saved.
    QApplication::processEvents();
    EXPECT_GT(QFileInfo(qt::testing::SavePng(tabs, "ovrina_sx2_waiting_ended")).size(), 100);
}

TEST_F(OvrinaSx2Window, CancelAsksTheCameraToStop)
{
    Show(COvrinaSx2Driver::kAutoCalibrationSlot);
    COvrinaSx2AutoCalibrationPage &page = *driver.AutoCalibrationPage();
    QTimer presser;
    // Every 100 ms the first push button of a visible job dialog is clicked. RunCalibration must
    // then return kCalibrationCancelled, send "!=9" at some point, and write "Cancelled by user"
    // to the result box.
    QObject::connect(&presser, &QTimer::timeout, [&] {
        if (QProgressDialog *dialog = JobDialog())
            if (auto *cancel = dialog->findChild<QPushButton *>())
                cancel->click();
    });
    presser.start(100);
    EXPECT_EQ(
        page.RunCalibration(ovrina_sx2::CalibrationKind::Fpn), ovrina_sx2::kCalibrationCancelled);
    presser.stop();
    const auto commands = link.camera.Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "!=9"), commands.end());
    EXPECT_NE(page.Text(COvrinaSx2AutoCalibrationPage::kResultBox).find("Cancelled by user"),
        std::string::npos);
}

} // namespace
} // namespace camvoy::families
