// Every page of the SELKANA, OVRINA X2, OVRINA X4, DORVIK and PYRAL drivers, opened on their
// simulated cameras (all but DORVIK with the shipped description files) and rendered offscreen
// in the program's sheet; the pictures are kept in the build tree.
#include "camera_link.h"
#include "dialog_widget.h"
#include "qt_environment.h"
#include "qt_host.h"
#include "sheet_widget.h"

#include "camvoy/ui/property_sheet.h"
#include "cmdlink.h"
#include "controls/value_control.h"
#include "families/dorvik/dorvik_driver.h"
#include "families/dorvik/dorvik_pages.h"
#include "families/ovrina_x2/ovrina_exposure_page.h"
#include "families/ovrina_x2/ovrina_x2_driver.h"
#include "families/ovrina_x4/factory_settings_page.h"
#include "families/ovrina_x4/ovrina_x4_driver.h"
#include "families/ovrina_x4/ovrina_x4_pages.h"
#include "families/pyral/pyral_driver.h"
#include "families/pyral/pyral_pages.h"
#include "families/selkana/selkana_driver.h"
#include "families/selkana/selkana_pages.h"
#include "terminal/console/terminal_dialog.h"

#include <binlink.h>

#include <QApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace camvoy::families {
namespace {

using controls::CValueControl;
using testing::CameraLink;

// Description files come from the config folder of the source tree named by CAMVOY_SOURCE_DIR.
const std::string kConfig = std::string(CAMVOY_SOURCE_DIR) + "/config/";

// Visible widgets reaching past the page (or past the value control holding them) would be
// cut off on screen.
std::vector<std::string> CutOff(qt::DialogWidget &page)
{
    // The page itself is checked along with every nested dialog widget visible to it, since a cut
    // can occur inside a value control as well.
    std::vector<std::string> cut;
    QList<qt::DialogWidget *> dialogs = page.findChildren<qt::DialogWidget *>();
    dialogs.push_back(&page);
    for (qt::DialogWidget *dialog : dialogs) {
        if (!dialog->isVisibleTo(&page) && dialog != &page)
            continue;
        // Only direct children are compared with their own dialog's rectangle; each offender is
        // listed by the dialog's caption, its class and its object name.
        for (QWidget *child : dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(&page) && !dialog->rect().contains(child->geometry()))
                cut.push_back(dialog->Model()->Caption() + ": " + child->metaObject()->className()
                    + " " + child->objectName().toStdString());
    }
    return cut;
}

// Controls the page shows that have no widget on screen (or one not showing their nested
// dialog).
std::vector<int> Missing(qt::DialogWidget &page)
{
    // Hidden model controls are skipped; the check is on controls the page means to show.
    std::vector<int> missing;
    for (const auto &control : page.Model()->Controls()) {
        if (!control->state.visible)
            continue;
        QWidget *widget = page.WidgetOf(*control);
        auto *nested = qobject_cast<qt::DialogWidget *>(widget);
        // A control counts as missing when its widget is absent or hidden, or when it holds a
        // child dialog but the widget is not a DialogWidget showing that same child model.
        if (widget == nullptr || !widget->isVisibleTo(&page)
            || (control->state.child != nullptr
                && (nested == nullptr || nested->Model() != control->state.child)))
            missing.push_back(control->tmpl.id);
    }
    return missing;
}

// Shows each page of the sheet in turn, checks it fits and saves its picture.
void RenderPages(qt::PropertySheetWidget &tabs, ui::PropertySheet &sheet, const std::string &name)
{
    // The sheet widget is sized to its hint and shown once, before any page is activated.
    tabs.resize(tabs.sizeHint());
    tabs.show();
    for (int index = 0; index < sheet.PageCount(); ++index) {
        sheet.SetActivePage(index);
        tabs.ActivePageChanged();
        // Events are processed so the newly activated page lays out before it is measured.
        QApplication::processEvents();
        qt::DialogWidget *page = tabs.PageWidget(*sheet.GetPage(index));
        ASSERT_NE(page, nullptr);
        // The page must be at least its own size hint in both directions, or parts of it would be
        // squeezed.
        EXPECT_GE(page->width(), page->sizeHint().width()) << index;
        EXPECT_GE(page->height(), page->sizeHint().height()) << index;
        EXPECT_EQ(Missing(*page), std::vector<int> {}) << name << " page " << index;
        EXPECT_EQ(CutOff(*page), std::vector<std::string> {}) << name << " page " << index;
        // Pictures are named after the family and the page index, for example pyral_3.
        const QString path = qt::testing::SavePng(
            tabs, QString::fromStdString(name + "_" + std::to_string(index)));
        // A file larger than 100 bytes is taken as a written picture with content.
        EXPECT_GT(QFileInfo(path).size(), 100);
    }
}

// Three strips are typed into the setup page as an operator would, then the strip edits, colour
// gain group and colour integration controls are checked before rendering.
TEST(FamilyPagesRender, SelkanaColourWithThreeStrips)
{
    CameraLink link("selkana-color");
    ASSERT_TRUE(link.camera.Running()) << link.camera.Error();
    qt::QtHost host;
    ui::PropertySheet sheet {"Camvoy"};
    // As in the program: the sheet widget is there before the driver adds its pages.
    qt::PropertySheetWidget tabs(sheet);
    selkana::CSelkanaDriver driver(host, sheet);
    ASSERT_EQ(driver.Open(link.handle, kConfig + "selkana_color.xml"), 0u);
    ASSERT_EQ(sheet.PageCount(), 4);

    using Setup = selkana::CSelkanaSetupPage;
    using Exposure = selkana::CSelkanaExposurePage;
    using Gain = selkana::CSelkanaGainPage;
    Setup &setup = *driver.SetupPage();
    // Leaving the edit commits the count, just as moving focus away does for the operator.
    setup.UserEdited(Setup::kCountEdit, "3");
    setup.UserLeftEdit(Setup::kCountEdit);
    ASSERT_EQ(setup.Count(), 3);
    // The camera starts in colour mode: the three colour times are live.
    ASSERT_EQ(driver.ExposurePage()->Check(Exposure::kThreeShotColor), 1);

    qt::DialogWidget *setupWidget = tabs.PageWidget(setup);
    ASSERT_NE(setupWidget, nullptr);
    // With three strips, the third strip's stop edit is enabled and the fourth strip's start edit
    // is not.
    EXPECT_TRUE(setupWidget->WidgetOf(Setup::StopEdit(3))->isEnabled());
    EXPECT_FALSE(setupWidget->WidgetOf(Setup::StartEdit(4))->isEnabled());
    qt::DialogWidget *gainWidget = tabs.PageWidget(*driver.GainPage());
    ASSERT_NE(gainWidget, nullptr);
    EXPECT_TRUE(gainWidget->WidgetOf(Gain::kColorGainsGroup)->isVisibleTo(gainWidget));
    qt::DialogWidget *exposureWidget = tabs.PageWidget(*driver.ExposurePage());
    ASSERT_NE(exposureWidget, nullptr);
    EXPECT_TRUE(
        exposureWidget->WidgetOf(Exposure::kColorIntegrationGroup)->isVisibleTo(exposureWidget));
    EXPECT_TRUE(driver.ExposurePage()
                    ->ValueControl(Exposure::kBlueControl)
                    ->IsEnabled(CValueControl::kIdSlider));

    RenderPages(tabs, sheet, "selkana_color");
    driver.Close(false);
}

// Checks that the clock choices, lists and test image of the setup page are visible before all
// four pages are rendered.
TEST(FamilyPagesRender, OvrinaX2)
{
    CameraLink link("ovrina-x2");
    ASSERT_TRUE(link.camera.Running()) << link.camera.Error();
    qt::QtHost host;
    ui::PropertySheet sheet {"Camvoy"};
    qt::PropertySheetWidget tabs(sheet);
    ovrina_x2::COvrinaX2Driver driver(host, sheet);
    ASSERT_EQ(driver.Open(link.handle, kConfig + "ovrina_x2.xml"), 0u);
    ASSERT_EQ(sheet.PageCount(), 4);

    using Setup = ovrina_x2::COvrinaX2SetupPage;
    qt::DialogWidget *setupWidget = tabs.PageWidget(*driver.SetupPage());
    ASSERT_NE(setupWidget, nullptr);
    for (int id : {Setup::kExternalClock, Setup::kInternalClock, Setup::kOutputFormatList,
             Setup::kSpecialModeList, Setup::kTestImage})
        EXPECT_TRUE(setupWidget->WidgetOf(id)->isVisibleTo(setupWidget)) << id;

    RenderPages(tabs, sheet, "ovrina_x2");
    driver.Close(false);
}

TEST(FamilyPagesRender, Dorvik)
{
    // DORVIK opens without a description file: the handle from CPK_InitW is attached directly, and
    // -1 means the port did not open.
    camsim::SimulatedCamera camera("dorvik");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    const SC_PORTINFOW port = camera.PortInfo();
    const int32_t handle = CPK_InitW(&port);
    ASSERT_NE(handle, -1) << CPK_GetLastErrorW(-1);
    qt::QtHost host;
    ui::PropertySheet sheet {"Camvoy"};
    qt::PropertySheetWidget tabs(sheet);
    dorvik::CDorvikDriver driver(host, sheet);
    ASSERT_EQ(driver.Attach(handle), 0u);
    // Attaching alone yields the seven DORVIK pages.
    ASSERT_EQ(sheet.PageCount(), 7);

    // Odd and even gains apart, so the difference column shows something.
    ASSERT_TRUE(driver.SendText("w 193 140", false));
    using Gains = dorvik::CDorvikGainsPage;
    qt::DialogWidget *gains = tabs.PageWidget(*driver.GainsPage());
    ASSERT_NE(gains, nullptr);
    for (int id : {Gains::kCommonSlider, Gains::EvenEdit(0), Gains::DigitalSpin(2)})
        EXPECT_TRUE(gains->WidgetOf(id)->isVisibleTo(gains)) << id;
    // After the command, the first even gain edit reads 48.
    EXPECT_EQ(driver.GainsPage()->Text(Gains::EvenEdit(0)), "48");

    RenderPages(tabs, sheet, "dorvik");
    driver.Close(true);
}

// Opens the OVRINA X4 simulator with its description and checks the live line period, the gain
// sliders and the factory page's apply button before rendering all eight pages.
TEST(FamilyPagesRender, OvrinaX4)
{
    CameraLink link("ovrina-x4");
    ASSERT_TRUE(link.camera.Running()) << link.camera.Error();
    qt::QtHost host;
    ui::PropertySheet sheet {"Camvoy"};
    qt::PropertySheetWidget tabs(sheet);
    ovrina_x4::COvrinaX4Driver driver(host, sheet);
    ASSERT_EQ(driver.Open(link.handle, kConfig + "ovrina_x4.xml"), 0u);
    ASSERT_EQ(sheet.PageCount(), 8);

    // The camera in timing mode 1, so the line period shows live.
    using Exposure = ovrina_x4::COvrinaX4ExposurePage;
    Exposure &exposure = *driver.ExposurePage();
    // Sent before the exposure widget is checked, so the line period control is enabled when
    // inspected.
    ASSERT_TRUE(driver.SendText("syn=1", false));
    qt::DialogWidget *exposureWidget = tabs.PageWidget(exposure);
    ASSERT_NE(exposureWidget, nullptr);
    EXPECT_TRUE(exposureWidget->WidgetOf(Exposure::kLinePeriodControl)->isEnabled());

    using Gain = ovrina_x4::COvrinaX4GainPage;
    qt::DialogWidget *gainWidget = tabs.PageWidget(*driver.GainPage());
    ASSERT_NE(gainWidget, nullptr);
    for (int id : {Gain::kGainSlider, Gain::kOffsetSlider, Gain::kGainControl1 + 3})
        EXPECT_TRUE(gainWidget->WidgetOf(id)->isVisibleTo(gainWidget)) << id;
    using Factory = ovrina_x4::COvrinaX4FactoryPage;
    qt::DialogWidget *factoryWidget = tabs.PageWidget(*driver.FactoryPage());
    ASSERT_NE(factoryWidget, nullptr);
    EXPECT_TRUE(factoryWidget->WidgetOf(Factory::kApply)->isEnabled());

    RenderPages(tabs, sheet, "ovrina_x4");
    driver.Close(false);
}

// The nine PYRAL pages with the terminal's register map, the region moved off the corner so
// the editor draws it inside the sensor frame.
TEST(FamilyPagesRender, Pyral)
{
    // The simulated PYRAL camera is opened through CPB_InitW, where -1 means failure.
    camsim::SimulatedCamera camera("pyral");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    const SC_PORTINFOW port = camera.PortInfo();
    const int32_t handle = CPB_InitW(&port);
    ASSERT_NE(handle, -1) << CPB_GetLastErrorW(-1);
    qt::QtHost host;
    terminal::CTerminalDialog terminal(host, "");
    // The terminal takes the binary protocol with the same description file the driver opens,
    // giving it the register map.
    ASSERT_EQ(terminal.SetProtocolKind(core::ProtocolKind::Binary, kConfig + "pyral.xml"), 0u);
    ui::PropertySheet sheet {"Camvoy"};
    qt::PropertySheetWidget tabs(sheet);
    pyral::CPyralDriver driver(host, sheet);
    // The sink is set before Open, so the terminal is attached when the driver opens the camera.
    driver.SetSink(&terminal);
    ASSERT_EQ(driver.Open(handle, kConfig + "pyral.xml"), 0u);
    ASSERT_EQ(sheet.PageCount(), 9);
    // The region is set directly in the editor after Open, so the picture shows it away from the
    // corner.
    driver.RoiPage()->Editor().SetRegion(512, 200, 1024, 600);
    // Result code 2 fills the calibration page's result text so its picture shows a message.
    driver.OfflineCalibrationPage()->ShowResult(2);

    RenderPages(tabs, sheet, "pyral");
    driver.Close(true);
}

} // namespace
} // namespace camvoy::families
