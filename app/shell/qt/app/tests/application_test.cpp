// The whole program against a simulated camera: the operator presses Connect, the camera
// information page fills, and Disconnect empties it; settings survive the run.
#include "qt_environment.h"

#include "app/application.h"
#include "console_widget.h"
#include "dialog_widget.h"
#include "job_dialog.h"
#include "main_window.h"
#include "terminal_window.h"

#include "camsim/simulated_camera.h"
#include "camvoy/shell/camera_info_page.h"
#include "camvoy/shell/main_window_model.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace camvoy::qt {
namespace {

namespace fs = std::filesystem;
using M = shell::MainWindowModel;

// Answers every message box the program shows with its default button, and keeps its text.
class MessageBoxAnswerer {
public:
    // Polls every 20 ms for the active modal widget; only a QMessageBox is recorded and closed.
    MessageBoxAnswerer()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts.push_back(box->text().toStdString());
                // The box's default button answers; when it has none, Ok does.
                box->done(box->defaultButton() ? box->standardButton(box->defaultButton())
                                               : QMessageBox::Ok);
            }
        });
        timer_.start();
    }
    std::vector<std::string> texts;

private:
    QTimer timer_;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps runs in parallel processes out of each other's folders.
        folder = fs::path(::testing::TempDir()) / ("camvoy-app-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Config");
        fs::create_directories(folder / "config-home");
    }
    void TearDown() override { fs::remove_all(folder); }

    // A settings file whose port is the simulated camera's device at 9600 baud.
    fs::path SettingsFor(const camsim::SimulatedCamera &camera)
    {
        const fs::path file = folder / "config-home" / "Camvoy.conf";
        // BaudRate 0x2580 is 9600; Name is the device path without its first five characters.
        std::ofstream(file) << "[Port]\nType=dword:00000001\nName=\""
                            << camera.DevicePath().substr(5) << "\"\nBaudRate=dword:00002580\n";
        return file;
    }

    QPushButton *ConnectButton(Application &app)
    {
        // qobject_cast gives null when the widget is missing or not a push button, which the tests
        // assert against.
        return qobject_cast<QPushButton *>(app.Window().ButtonRow()->WidgetOf(M::kConnectButton));
    }

    fs::path folder;
};

TEST_F(ApplicationTest, ConnectsFromTheButtonAndShowsTheCameraInformation)
{
    camsim::SimulatedCamera camera("default");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    const fs::path settings = SettingsFor(camera);
    {
        Application app({folder, settings});
        app.Show();
        QPushButton *button = ConnectButton(app);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());

        // The answerer must exist before the click, because the mismatch message is modal and
        // would otherwise block the test.
        MessageBoxAnswerer answerer;
        button->click();
        // Connecting checks the button; WaitFor polls until it does or gives up.
        ASSERT_TRUE(testing::WaitFor([&] { return button->isChecked(); }));
        EXPECT_EQ(button->text().toStdString(), "Disconnect");
        ASSERT_EQ(answerer.texts.size(), 1u); // the identity matches no description: 13004
        EXPECT_NE(answerer.texts[0].find("default camera"), std::string::npos);

        auto labels = app.Window().findChildren<QLabel *>();
        bool identityShown = false;
        // The identity must appear on some label of the window, not on one particular label.
        for (QLabel *label : labels)
            identityShown = identityShown || label->text() == "CAMSIM GENERIC ASCII CAMERA";
        EXPECT_TRUE(identityShown);
        testing::SavePng(app.Window(), "application_connected");

        // A raw command typed in the terminal reaches the camera; its reply comes back.
        app.Terminal().show();
        // Typed into the console widget so the keys take the same path as the operator's.
        QTest::keyClicks(app.Terminal().Console(), "!=1");
        QTest::keyClick(app.Terminal().Console(), Qt::Key_Return);
        const QString console = app.Terminal().Console()->toPlainText();
        EXPECT_TRUE(console.contains("Connected to camera")) << console.toStdString();
        EXPECT_TRUE(console.contains("Simulated camera\n>OK")) << console.toStdString();
        testing::SavePng(app.Terminal(), "application_terminal");

        // The second click disconnects and the button returns to unchecked "Connect".
        button->click();
        ASSERT_TRUE(testing::WaitFor([&] { return !button->isChecked(); }));
        EXPECT_EQ(button->text().toStdString(), "Connect");
    }
    // The settings were written back at exit.
    std::ifstream in(settings);
    // Reads the whole file; Save must have kept the port's baud rate and added the preferences
    // section.
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("BaudRate=dword:00002580"), std::string::npos);
    EXPECT_NE(text.find("[Preferences]"), std::string::npos);
}

// Each family the program has a driver for, on its simulated camera with its shipped
// description file: the window shows the family's pages after the connection.
TEST_F(ApplicationTest, ConnectsToEachFamilysCameraAndShowsItsPages)
{
    // pages lists only the tabs that must appear; extra tabs do not fail the test.
    const struct {
        const char *profile;
        const char *description; // nullptr: the family has none
        std::vector<std::string> pages;
    } cameras[] = {
        {"selkana-color", "selkana_color.xml",
            {"Setup", "Gain & Offset", "Exposure", "Save/Restore"}},
        {"ovrina-x2", "ovrina_x2.xml", {"Setup", "Gain & Offset", "Exposure", "Save/Restore"}},
        {"ovrina-x4", "ovrina_x4.xml",
            {"Synoptic", "Setup", "Gain/Offset", "Exposure", "Contrast Exp.", "Save/Restore",
                "Factory Settings", "Manual Calibration"}},
        {"ovrina-sx2", "ovrina_sx2_interpolated.xml",
            {"Setup", "Gain & Offset", "Exposure", "Color Management", "Auto Calibration",
                "Manual Calibration", "Save/Restore"}},
        {"dorvik", nullptr,
            {"Setup", "Gains", "Offset", "Exposure", "Advanced", "Manual Calibration",
                "Save/Restore"}},
        {"pyral", "pyral.xml",
            {"Setup", "Gain & Offset", "Exposure", "Look up table", "Advanced",
                "Calibration off-line", "ROI", "Manual Calibration", "Save/Restore"}},
    };
    // Every camera gets a fresh Application in the same folder, so copied description files
    // accumulate across iterations; overwrite_existing lets a file be copied again.
    for (const auto &camera : cameras) {
        SCOPED_TRACE(camera.profile);
        camsim::SimulatedCamera simulated(camera.profile);
        ASSERT_TRUE(simulated.Running()) << simulated.Error();
        // dorvik has no description file, so nothing is copied and its pages must still show.
        if (camera.description != nullptr)
            fs::copy_file(fs::path(CAMVOY_SOURCE_DIR) / "config" / camera.description,
                folder / "Config" / camera.description, fs::copy_options::overwrite_existing);
        Application app({folder, SettingsFor(simulated)});
        app.Show();
        QPushButton *button = ConnectButton(app);
        ASSERT_NE(button, nullptr);
        MessageBoxAnswerer answerer;
        button->click();
        ASSERT_TRUE(testing::WaitFor([&] { return button->isChecked(); }));

        std::vector<std::string> shown;
        // Collects the tab labels of every tab widget in the window, whichever page holds them.
        for (QTabWidget *tabs : app.Window().findChildren<QTabWidget *>())
            for (int index = 0; index < tabs->count(); ++index)
                shown.push_back(tabs->tabText(index).replace("&&", "&").toStdString());
        for (const std::string &page : camera.pages)
            EXPECT_NE(std::find(shown.begin(), shown.end(), page), shown.end()) << page;
        testing::SavePng(app.Window(), QString("application_") + camera.profile);

        // Disconnects before the loop ends and the Application is destroyed.
        button->click();
        ASSERT_TRUE(testing::WaitFor([&] { return !button->isChecked(); }));
    }
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the paint event still reach the window.
        return false;
    }
};

TEST_F(ApplicationTest, ConnectToASilentCameraKeepsTheWindowAliveAndCancelEndsIt)
{
    camsim::SimulatedCamera camera("default");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    // The test relies on Connect still waiting when the presser first finds the progress dialog.
    camera.InjectFault(camsim::Fault::Silence().Times(0));
    Application app({folder, SettingsFor(camera)});
    app.Show();
    QPushButton *button = ConnectButton(app);
    ASSERT_NE(button, nullptr);

    // While Connect waits for the camera, the window is asked to repaint now and then; the
    // progress dialog's Cancel is pressed once it is up.
    PaintCounter counter;
    app.Window().installEventFilter(&counter);
    // Repaint requests every 50 ms; paints that arrive prove the event loop kept running during
    // Connect.
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, [&] { app.Window().update(); });
    repaint.start(50);
    std::string progressText;
    int paintsBeforeCancel = -1;
    QElapsedTimer sinceCancel;
    QTimer presser;
    // Looks for the dialog by its object name first, then among the top-level widgets for any
    // QProgressDialog.
    QObject::connect(&presser, &QTimer::timeout, [&] {
        auto *dialog = qApp->findChild<QProgressDialog *>(kJobDialogName);
        for (QWidget *widget : QApplication::topLevelWidgets())
            dialog = dialog ? dialog : qobject_cast<QProgressDialog *>(widget);
        // Once sinceCancel has started, later ticks do nothing, so Cancel is clicked at most once.
        if (dialog == nullptr || !dialog->isVisible() || sinceCancel.isValid())
            return;
        progressText = dialog->labelText().toStdString();
        // Counted at the moment Cancel is pressed, so only paints received while Connect waited
        // count.
        paintsBeforeCancel = counter.paints;
        if (auto *cancel = dialog->findChild<QPushButton *>()) {
            // Started just before the click, so the elapsed time runs from Cancel to the end of
            // Connect.
            sinceCancel.start();
            cancel->click();
        }
    });
    presser.start(100);

    MessageBoxAnswerer answerer;
    // The click blocks in a local event loop, which is why the timers fire meanwhile.
    button->click(); // returns when Connect has ended
    // -1 marks that Cancel was never pressed.
    const qint64 cancelToEnd = sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
    repaint.stop();
    presser.stop();

    ASSERT_GE(cancelToEnd, 0) << "the progress dialog never showed";
    // Cancel must end Connect within half a second.
    EXPECT_LT(cancelToEnd, 500);
    EXPECT_GT(paintsBeforeCancel, 0) << "the window did not repaint while Connect waited";
    // The label of the first probe pass at the configured baud rate.
    EXPECT_EQ(progressText, "ASCII probe at 9600 baud (pass 1 of 2)");
    EXPECT_FALSE(button->isChecked());
    // A cancelled Connect must show no message box.
    EXPECT_TRUE(answerer.texts.empty()) << "a cancelled Connect explains nothing";
}

TEST_F(ApplicationTest, ClosingTheMainWindowEndsTheProgramWhileTheTerminalIsOpen)
{
    // The settings file does not exist yet, so the defaults are used.
    Application app({folder, folder / "config-home" / "Camvoy.conf"});
    app.Show();
    app.Terminal().show();
    bool timedOut = false;
    // A zero-delay shot runs once exec has started the event loop.
    QTimer::singleShot(0, &app.Window(), [&] { app.Window().close(); });
    // A fallback after 5 s; timedOut tells that the close alone did not end the loop.
    QTimer::singleShot(5000, qApp, [&] {
        timedOut = true;
        QApplication::quit();
    });
    // The terminal is still open but has WA_QuitOnClose off, so closing the main window must end
    // exec.
    QApplication::exec(); // returns when the last window that ends the program closes
    EXPECT_FALSE(timedOut);
}

TEST_F(ApplicationTest, ExitFromTheFileMenuEndsTheProgram)
{
    Application app({folder, folder / "config-home" / "Camvoy.conf"});
    app.Show();
    QAction *exit = app.Window().Action(shell::command::kExit);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->text().toStdString(), "&Exit");
    bool timedOut = false;
    // Triggered from inside the event loop, like a menu choice.
    QTimer::singleShot(0, exit, &QAction::trigger);
    QTimer::singleShot(5000, qApp, [&] {
        timedOut = true;
        QApplication::quit();
    });
    QApplication::exec();
    EXPECT_FALSE(timedOut);
    // Exit closes the main window through the handler set in the Application constructor.
    EXPECT_FALSE(app.Window().isVisible());
}

} // namespace
} // namespace camvoy::qt
