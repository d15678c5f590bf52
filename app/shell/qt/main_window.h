// The program's main window: menu bar with the port text on its right, the Connect /
// Disconnect row and the property sheet below it.
#pragma once

#include "camvoy/shell/main_window_model.h"

#include <QMainWindow>

#include <map>

class QAction;
class QLabel;

namespace camvoy::qt {

class DialogWidget;
class PropertySheetWidget;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(shell::MainWindowModel &model, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Brings menus, port text and sheet in line with the model.
    void Refresh();

    QAction *Action(int commandId) const;
    QLabel *PortLabel() const { return portLabel_; }
    DialogWidget *ButtonRow() const { return buttonRow_; }
    PropertySheetWidget *SheetWidget() const { return sheet_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildMenus();

    shell::MainWindowModel &model_;
    DialogWidget *buttonRow_;
    PropertySheetWidget *sheet_;
    QLabel *portLabel_;
    std::map<int, QAction *> actions_;
};

} // namespace camvoy::qt
