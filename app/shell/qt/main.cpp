/*
 * Starts the Qt application, enters the working folder and names the settings file, then shows the
 * application and runs the event loop until it quits.
 */
#include "app/application.h"

#include "session/settings/settings_paths.h"
#include "session/settings/working_directory.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName("Camvoy");
    QApplication::setApplicationVersion(CAMVOY_VERSION);

    std::error_code error;
    camvoy::qt::Application::Options options;
    options.workingDirectory = camvoy::session::EnterWorkingDirectory(error);
    // A failed folder change is only reported; startup goes on.
    if (error)
        std::fprintf(stderr, "camvoy: working folder: %s\n", error.message().c_str());
    options.settingsFile = camvoy::session::SettingsFilePath();

    camvoy::qt::Application application(options);
    application.Show();
    return QApplication::exec();
}
