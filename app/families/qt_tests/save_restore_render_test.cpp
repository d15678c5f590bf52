// The Save/Restore page with every row a description can bring, rendered offscreen; the
// picture is kept in the build tree.
#include "dialog_widget.h"
#include "qt_environment.h"
#include "qt_host.h"
#include "test_doubles.h"

#include "description/camera_description.h"
#include "families/common/family_driver.h"
#include "families/common/save_restore_page.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace camvoy::families {
namespace {

using qt::testing::IdleDriver;

TEST(SaveRestoreRender, FullDescription)
{
    qt::QtHost host;
    IdleDriver driver;
    CSaveRestorePage page(host, driver);
    // As in the program: the widget follows the page from before its first showing.
    qt::DialogWidget widget(page);
    widget.resize(page.Width(), page.Height());
    widget.show();
    page.Init();
    description::CCameraDescription description;
    ASSERT_EQ(description.LoadDescription(
                  std::string(CAMVOY_SOURCE_DIR) + "/app/families/tests/data/save_restore_full.xml",
                  description::DESC_LOAD_ALL),
        0u);
    for (const description::CControlDescription &entry : description.Controls())
        EXPECT_TRUE(page.ApplyDescription(entry));

    auto *matrices = qobject_cast<QComboBox *>(widget.WidgetOf(CSaveRestorePage::kIdMatrixList));
    ASSERT_NE(matrices, nullptr);
    EXPECT_TRUE(matrices->isVisible());
    EXPECT_EQ(matrices->currentText(), "Daylight");
    // The list takes the place of the matrix bank's edit and spin.
    const auto &matrix = CSaveRestorePage::kRows[CSaveRestorePage::kColorMatrix];
    EXPECT_FALSE(widget.WidgetOf(matrix.edit)->isVisible());
    EXPECT_FALSE(widget.WidgetOf(matrix.spin)->isVisible());
    auto *defaults
        = qobject_cast<QPushButton *>(widget.WidgetOf(CSaveRestorePage::kIdRestoreDefault));
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->text(), "Restore Default");
    EXPECT_TRUE(defaults->isEnabled());
    const auto &fpn = CSaveRestorePage::kRows[CSaveRestorePage::kFpn];
    auto *fpnBank = qobject_cast<QLineEdit *>(widget.WidgetOf(fpn.edit));
    ASSERT_NE(fpnBank, nullptr);
    EXPECT_FALSE(fpnBank->isEnabled()); // two banks: nothing to choose

    const QString path = qt::testing::SavePng(widget, "save_restore_page");
    EXPECT_GT(QFileInfo(path).size(), 100);
}

} // namespace
} // namespace camvoy::families
