/*
 * Builds the main window around a shell model. The model's own dialog is drawn as the button row,
 * with its property sheet below and menus made from the model's menu bar. Menu actions run
 * commands on the model. The model calls Refresh through its listener to bring enabled and checked
 * states, the port text and the sheet's visibility back in line. Closing asks the model first.
 */
#include "main_window.h"

#include "dialog_widget.h"
#include "pictures.h"
#include "sheet_widget.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

namespace camvoy::qt {

MainWindow::MainWindow(shell::MainWindowModel &model, QWidget *parent)
    : QMainWindow(parent)
    , model_(model)
{
    setWindowTitle("Camvoy");
    setWindowIcon(QIcon(Picture("program", QSize(64, 64))));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);
    buttonRow_ = new DialogWidget(model_, central);
    // The row is as tall as the model's sheet top, converted from template pixels in the row's
    // font, so the sheet starts where the template puts it.
    buttonRow_->setFixedHeight(buttonRow_->Units().Y(shell::MainWindowModel::kSheetTop));
    sheet_ = new PropertySheetWidget(model_.Sheet(), central);
    auto *sheetRow = new QHBoxLayout;
    sheetRow->setContentsMargins(8, 0, 8, 0);
    sheetRow->addWidget(sheet_);
    layout->addWidget(buttonRow_);
    layout->addLayout(sheetRow, 1);
    setCentralWidget(central);

    portLabel_ = new QLabel(this);
    portLabel_->setContentsMargins(8, 0, 8, 0);
    menuBar()->setCornerWidget(portLabel_, Qt::TopRightCorner);
    BuildMenus();
    // Room for the sheet's margins and the menu bar around the model's area.
    const QSize area = buttonRow_->sizeHint();
    resize(area.width() + 16, area.height() + 40);
    model_.SetRefreshListener([this] { Refresh(); });
    Refresh();
}

MainWindow::~MainWindow()
{
    // Without this, a later refresh from the model would run Refresh on a destroyed window.
    model_.SetRefreshListener(nullptr);
}

void MainWindow::BuildMenus()
{
    for (const shell::Menu &menu : model_.MenuBar()) {
        QMenu *qmenu = menuBar()->addMenu(QString::fromStdString(menu.title));
        for (const shell::MenuItem &item : menu.items) {
            // An item with id 0 is a separator, not a command.
            if (item.id == 0) {
                qmenu->addSeparator();
                continue;
            }
            QAction *action = qmenu->addAction(QString::fromStdString(item.text));
            const int id = item.id;
            if (id == shell::command::kTerminal)
                action->setCheckable(true);
            connect(action, &QAction::triggered, this, [this, id] { model_.RunCommand(id); });
            // Keyed by command id: a second item with the same id replaces the first here, so only
            // the last one is refreshed and found by Action.
            actions_[id] = action;
        }
    }
}

QAction *MainWindow::Action(int commandId) const
{
    auto it = actions_.find(commandId);
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::Refresh()
{
    for (auto &[id, action] : actions_) {
        shell::MenuItemState state = model_.MenuState(id);
        action->setEnabled(state.enabled);
        action->setChecked(state.checked);
    }
    portLabel_->setText(QString::fromStdString(model_.PortText()));
    sheet_->setVisible(model_.SheetVisible());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (model_.QueryClose())
        event->accept();
    else
        event->ignore();
}

} // namespace camvoy::qt
