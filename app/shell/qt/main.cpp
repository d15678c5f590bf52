#include "main_window.h"
#include "qt_host.h"
#include "terminal_window.h"

#include "camvoy/shell/main_window_model.h"

#include <QApplication>

#include <filesystem>
#include <system_error>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Camvoy");
    QApplication::setApplicationVersion(CAMVOY_VERSION);

    std::error_code error;
    std::string workingDirectory = std::filesystem::current_path(error).string();

    camvoy::qt::QtHost host;
    camvoy::shell::MainWindowModel model(host, workingDirectory);
    camvoy::qt::TerminalWindow terminal(host);
    model.SetTerminalSink(&terminal);
    host.SetMainWindow(&model);

    camvoy::qt::MainWindow window(model);
    host.SetParentWindow(&window);
    terminal.SetVisibilityListener([&model](bool visible) { model.SetTerminalVisible(visible); });
    namespace command = camvoy::shell::command;
    model.SetCommandHandler(command::kExit, [&window] { window.close(); });
    model.SetCommandHandler(
        command::kTerminal, [&terminal] { terminal.setVisible(!terminal.isVisible()); });

    window.show();
    int result = QApplication::exec();
    host.SetMainWindow(nullptr);
    return result;
}
