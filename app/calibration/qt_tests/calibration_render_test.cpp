// The manual calibration page with coefficients ready, the raw file dialog and the
// adjustment dialog, rendered offscreen; the pictures are kept in the build tree.
#include "dialog_widget.h"
#include "qt_environment.h"
#include "qt_host.h"

#include "calibration/calibration_dialogs.h"
#include "calibration/calibration_page.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace camvoy::calibration {
namespace {

// ReadCoefficients reports success without writing, which is enough for ReadFromCamera to mark the
// coefficients ready; the host also reports an interpolated source.
class ReadyHost : public CCalibrationHost {
public:
    uint32_t SendCoefficients(const uint32_t *, const uint32_t *, size_t, uint32_t) override
    {
        return 0;
    }
    uint32_t ReadCoefficients(uint32_t *, uint32_t *, size_t, uint32_t) override { return 0; }
    bool IsInterpolatedSource() const override { return true; }
};

// Packed as the page test packs its formats, with 3 in the field at bit 24 where the mono format
// has 1.
constexpr uint32_t kColourFormat = 3u << 24 | 14u << 18 | 12u << 12 | 9u << 6;

// As in the program: the widget follows the model from before its first showing.
void Show(ui::Dialog &model, qt::DialogWidget &widget)
{
    // The widget takes the model's size before it is shown, so the saved picture has the dialog's
    // own dimensions.
    widget.resize(model.Width(), model.Height());
    widget.show();
    model.Init();
}

TEST(CalibrationRender, PageWithCoefficientsReady)
{
    qt::QtHost host;
    ReadyHost calibrationHost;
    CCalibrationPage page(host, calibrationHost, false);
    page.SetGeometry(2048, 1, 12);
    page.SetFormat(kColourFormat);
    qt::DialogWidget widget(page);
    Show(page, widget);
    // This path does not exist here, so the selection alone cannot enable Build.
    page.SelectDarkFile({"/data/dark_2048.raw", 3, 12, 0});
    page.ReadFromCamera();
    EXPECT_EQ(qobject_cast<QLineEdit *>(widget.WidgetOf(CCalibrationPage::kDarkPath))->text(),
        "/data/dark_2048.raw");
    EXPECT_TRUE(widget.WidgetOf(CCalibrationPage::kSend)->isEnabled());
    // Send follows the coefficients read from the camera, while Build stays disabled for the
    // missing dark file.
    EXPECT_FALSE(widget.WidgetOf(CCalibrationPage::kBuild)->isEnabled());
    // A PNG above 100 bytes shows that a picture was actually rendered and written.
    EXPECT_GT(QFileInfo(qt::testing::SavePng(widget, "calibration_page")).size(), 100);
}

TEST(CalibrationRender, RawFileDialog)
{
    qt::QtHost host;
    // A three-component 12-bit file with a 512-byte header.
    CRawFileDialog dialog(host, {"/data/light_2048.raw", 3, 12, 512}, 2048, 1, 3, true);
    qt::DialogWidget widget(dialog);
    Show(dialog, widget);
    const QString path = qt::testing::SavePng(widget, "calibration_raw_file_dialog");
    // 1209 is among the colour layouts and 1204 is the one-component 12-bit choice. A
    // three-component selection checks the former and disables the latter.
    EXPECT_TRUE(qobject_cast<QRadioButton *>(widget.WidgetOf(1209))->isChecked());
    EXPECT_FALSE(widget.WidgetOf(1204)->isEnabled());
    EXPECT_TRUE(widget.WidgetOf(CRawFileDialog::kInterpolationWarning)->isVisible());
    EXPECT_GT(QFileInfo(path).size(), 100);
}

TEST(CalibrationRender, AdjustmentDialog)
{
    qt::QtHost host;
    // Only the response and valid-dark fields are set; the Max A edit must show responseMax as
    // text.
    tFFCOut statistics {};
    statistics.responseMax = 2390;
    statistics.responseMean = 2011;
    statistics.responseMin = 1180;
    statistics.validDarkMax = 71;
    statistics.validDarkMean = 64;
    statistics.validDarkMin = 58;
    CAdjustmentDialog dialog(host, statistics, false);
    qt::DialogWidget widget(dialog);
    Show(dialog, widget);
    const QString path = qt::testing::SavePng(widget, "calibration_adjustment_dialog");
    EXPECT_EQ(qobject_cast<QLineEdit *>(widget.WidgetOf(CAdjustmentDialog::kMaxA))->text(), "2390");
    EXPECT_GT(QFileInfo(path).size(), 100);
}

} // namespace
} // namespace camvoy::calibration
