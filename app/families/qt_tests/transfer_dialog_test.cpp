// A coefficient transfer of the OVRINA X4 driver in the program's host: the transfer dialog
// comes up while the blocks cross a line at the camera's real pace, and its Cancel stops the
// transfer between two blocks.
#include "camera_link.h"
#include "job_dialog.h"
#include "qt_environment.h"
#include "qt_host.h"

#include "camvoy/ui/property_sheet.h"
#include "families/ovrina_x4/ovrina_x4_driver.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace camvoy::families {
namespace {

using testing::CameraLink;

TEST(TransferDialog, CancelStopsACoefficientTransfer)
{
    CameraLink link("ovrina-x4", /*realisticTiming=*/true);
    ASSERT_TRUE(link.camera.Running()) << link.camera.Error();
    qt::QtHost host;
    ui::PropertySheet sheet {"Camvoy"};
    ovrina_x4::COvrinaX4Driver driver(host, sheet);
    ASSERT_EQ(driver.Attach(link.handle), 0u);
    link.camera.ClearCommands();

    // At 9600 baud the 2048 pixels take half a minute; Cancel is pressed once the dialog shows.
    std::vector<uint32_t> gains(2048);
    std::iota(gains.begin(), gains.end(), 0u);
    std::vector<uint32_t> offsets(2048, 7);
    std::string title;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        auto *dialog = qApp->findChild<QProgressDialog *>(qt::kJobDialogName);
        for (QWidget *widget : QApplication::topLevelWidgets())
            dialog = dialog ? dialog : qobject_cast<QProgressDialog *>(widget);
        if (dialog == nullptr || !dialog->isVisible() || !title.empty())
            return;
        title = dialog->windowTitle().toStdString();
        if (auto *cancel = dialog->findChild<QPushButton *>())
            cancel->click();
    });
    presser.start(50);
    const uint32_t result = driver.SendCoefficients(gains.data(), offsets.data(), gains.size(), 0);
    presser.stop();

    EXPECT_EQ(title, "Transferring");
    EXPECT_EQ(result, 1223u);
    const size_t commands = link.camera.Commands().size();
    EXPECT_GT(commands, 0u);
    EXPECT_LT(commands, 100u) << "the transfer went on after Cancel";
    EXPECT_EQ(driver.StatusFlags(), ovrina_x4::kFlagFpnWritten | ovrina_x4::kFlagPrnuWritten);
    driver.Close(false);
}

} // namespace
} // namespace camvoy::families
