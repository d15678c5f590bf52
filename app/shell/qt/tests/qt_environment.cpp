/*
 * Supports the Qt tests with a gtest global environment that creates the QApplication in SetUp and
 * destroys it in TearDown. Adds a helper that saves a widget's rendering as a PNG under the build
 * tree, and one that processes events until a condition holds or about ten seconds pass.
 */
#include "qt_environment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>

namespace camvoy::qt::testing {
namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Static, because QApplication keeps references to argc and argv, which must stay valid
        // for its whole life.
        static int argc = 1;
        static char name[] = "camvoy_qt_tests";
        static char *argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

// Registering is all that happens before main; the application itself comes in SetUp.
[[maybe_unused]] ::testing::Environment *const kEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

QString SavePng(QWidget &widget, const QString &name)
{
    QDir dir(QString(CAMVOY_BINARY_DIR) + "/test-output/pictures");
    dir.mkpath(".");
    QString path = dir.filePath(name + ".png");
    widget.grab().save(path);
    return path;
}

bool WaitFor(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // After 10000 ms the wait gives up and reports false.
        if (timer.elapsed() > 10000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace camvoy::qt::testing
