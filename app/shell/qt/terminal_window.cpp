/*
 * Draws the terminal window over terminal::CTerminalDialog and passes what the user does back to
 * that model. The constructor builds the toolbar, console, splitter bar, history list and
 * completion pop-up, then registers the window as the model's view. Toolbar triggers, list
 * selections, keys and the context menu become model calls. The model calls back through
 * HistoryChanged, CompletionChanged and PanesChanged, which copy its state into the widgets while
 * syncing_ keeps the widgets' own signals from echoing it back. Pane geometry comes from the
 * model's splitter by way of LayOut.
 */
#include "terminal_window.h"

#include "console_widget.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolBar>

namespace camvoy::qt {

namespace termcmd = terminal::termcmd;

// The bar between console and history: the splitter model decides where it may go.
class SplitterBar : public QWidget {
public:
    SplitterBar(terminal::CSimpleSplitter &splitter, TerminalWindow &window)
        : QWidget(&window)
        , splitter_(splitter)
        , window_(window)
    {
        // The cursor is chosen once, from the splitter's orientation: stacked panes get the
        // vertical-split cursor and side-by-side panes the horizontal one.
        setCursor(splitter.Stacked() ? Qt::SplitVCursor : Qt::SplitHCursor);
    }

protected:
    // Positions are mapped to the parent window because the splitter model and LayOut both work in
    // the window's coordinates, not the bar's.
    QPoint InWindow(QMouseEvent *event) const { return mapToParent(event->position().toPoint()); }
    void mousePressEvent(QMouseEvent *event) override
    {
        const QPoint at = InWindow(event);
        if (event->button() == Qt::LeftButton)
            splitter_.MouseDown(at.x(), at.y());
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const QPoint at = InWindow(event);
        // The window is laid out again only when the splitter reports that the drag actually moved
        // the bar.
        if (splitter_.MouseMove(at.x(), at.y()))
            window_.LayOut();
    }
    // A release of any button ends the drag, not only a release of the left button.
    void mouseReleaseEvent(QMouseEvent *) override { splitter_.MouseUp(); }

private:
    terminal::CSimpleSplitter &splitter_;
    TerminalWindow &window_;
};

namespace {

QRect ToQt(const ui::Rect &r)
{
    return {r.x, r.y, r.width, r.height};
}

// Maps each toolbar command to a stock style icon; any command without a case gets the
// detailed-view icon.
QStyle::StandardPixmap IconOf(int command)
{
    switch (command) {
    case termcmd::kImportFile:
        return QStyle::SP_DialogOpenButton;
    case termcmd::kExportFile:
        return QStyle::SP_DialogSaveButton;
    case termcmd::kClearHistory:
        return QStyle::SP_TrashIcon;
    case termcmd::kClearEditBox:
        return QStyle::SP_DialogResetButton;
    case termcmd::kTranslation:
        return QStyle::SP_MessageBoxInformation;
    case termcmd::kReturnMessage:
        return QStyle::SP_ArrowBack;
    case termcmd::kCompletionList:
        return QStyle::SP_FileDialogListView;
    default:
        return QStyle::SP_FileDialogDetailedView;
    }
}

} // namespace

// model_ must be built before the widgets, since console_ and bar_ take references to its console
// and splitter; the header declares model_ first, so it is.
TerminalWindow::TerminalWindow(ui::Host &host, const std::string &historyPath, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , model_(host, historyPath)
    , toolBar_(new QToolBar(this))
    , console_(new ConsoleWidget(model_.Console(), this))
    , bar_(new SplitterBar(model_.Splitter(), *this))
    , history_(new QListWidget(this))
    , completion_(new QListWidget(this))
{
    setWindowTitle(terminal::CTerminalDialog::kCaption);
    setMinimumSize(
        terminal::CTerminalDialog::kMinimumWidth, terminal::CTerminalDialog::kMinimumHeight);
    BuildToolBar();
    history_->setFont(QFont(ConsoleWidget::FontFamily(), 9));
    completion_->setFont(QFont(ConsoleWidget::FontFamily(), 9));
    completion_->hide();
    // Sends the completion list's events through eventFilter so its keys and focus loss reach the
    // model.
    completion_->installEventFilter(this);
    connect(console_, &ConsoleWidget::escapePressed, this, [this] { model_.Escape(); });
    connect(history_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Selections made by HistoryChanged run with syncing_ set, so only the user's own clicks
        // select a history line in the model.
        if (!syncing_)
            model_.SelectHistory(row);
    });
    connect(history_, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem *item) { model_.HistoryDoubleClicked(history_->row(item)); });
    connect(completion_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!syncing_)
            model_.SelectCompletion(row);
    });
    connect(completion_, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem *) { model_.AcceptCompletion(); });
    console_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(console_, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { ShowEditMenu(console_->mapToGlobal(at)); });
    // Once registered as the view, HistoryChanged fills the list with the history the model loaded
    // from its file.
    model_.SetView(this);
    HistoryChanged();
    resize(560, 380);
    // LayOut comes after resize so the panes are placed for the starting size.
    LayOut();
}

TerminalWindow::~TerminalWindow()
{
    // The widgets go before the model they show.
    model_.SetView(nullptr);
    completion_->removeEventFilter(this);
    // Without these explicit deletes, QWidget's destructor would delete the children only after
    // the member model_ is already gone.
    delete console_;
    delete history_;
    delete completion_;
}

void TerminalWindow::BuildToolBar()
{
    toolBar_->setIconSize(QSize(16, 16));
    for (const terminal::TerminalToolButton &button : terminal::CTerminalDialog::ToolButtons()) {
        // A command of 0 marks a separator in the button table.
        if (button.command == 0) {
            toolBar_->addSeparator();
            continue;
        }
        QAction *action = toolBar_->addAction(
            style()->standardIcon(IconOf(button.command)), QString::fromStdString(button.toolTip));
        action->setToolTip(QString::fromStdString(button.toolTip));
        action->setCheckable(button.checkable);
        const int command = button.command;
        connect(action, &QAction::triggered, this, [this, command] { model_.OnCommand(command); });
        // Kept by command so Action() can find it and PanesChanged can update its check state.
        actions_[command] = action;
    }
    // Sets the starting check states and lays the window out.
    PanesChanged();
}

void TerminalWindow::ShowEditMenu(const QPoint &at)
{
    // exec blocks until an item is chosen or the menu is dismissed, so the stack-local menu
    // outlives its triggers.
    QMenu menu(this);
    const std::pair<int, const char *> items[]
        = {{termcmd::kCut, "Cu&t"}, {termcmd::kCopy, "&Copy"}, {termcmd::kPaste, "&Paste"}};
    for (auto [command, text] : items) {
        QAction *action = menu.addAction(text);
        action->setEnabled(model_.IsEnabled(command));
        connect(action, &QAction::triggered, this, [this, command] { model_.OnCommand(command); });
    }
    menu.exec(at);
}

QAction *TerminalWindow::Action(int command) const
{
    auto found = actions_.find(command);
    return found == actions_.end() ? nullptr : found->second;
}

void TerminalWindow::LayOut()
{
    // The toolbar height goes to the model so the panes it places start below the toolbar.
    const int toolbarHeight = toolBar_->sizeHint().height();
    toolBar_->setGeometry(0, 0, width(), toolbarHeight);
    model_.Resize(width(), height(), toolbarHeight);
    const terminal::CSimpleSplitter &splitter = model_.Splitter();
    const terminal::CSimpleSplitter::Layout layout = splitter.GetLayout();
    console_->setGeometry(ToQt(layout.first));
    // The bar shows only while the splitter is visible and not collapsed.
    bar_->setVisible(splitter.Visible() && !splitter.Collapsed());
    history_->setVisible(model_.HistoryShown());
    bar_->setGeometry(ToQt(layout.bar));
    // When the layout places no second pane, the history keeps its old geometry.
    if (layout.secondPlaced)
        history_->setGeometry(ToQt(layout.second));
}

void TerminalWindow::HistoryChanged()
{
    const terminal::CTerminalHistory &history = model_.History();
    syncing_ = true;
    // Lines are added at the end; anything else (cleared, oldest dropped) is copied anew.
    const int count = history_->count();
    // Only the first line is compared. For example, a list "help","map" against a history
    // "help","map","r 10" keeps its lines and appends "r 10". Against "map","r 10" the first lines
    // differ, so the list is cleared and both lines are copied.
    const bool sameStart = count == 0 || history.Size() == 0
        || history_->item(0)->text().toStdString() == history.At(0);
    if (!sameStart || size_t(count) > history.Size())
        history_->clear();
    for (size_t i = size_t(history_->count()); i < history.Size(); ++i)
        history_->addItem(QString::fromStdString(history.At(i)));
    // Done under syncing_ so this does not trigger SelectHistory back into the model.
    history_->setCurrentRow(history.Selection());
    syncing_ = false;
}

void TerminalWindow::CompletionChanged()
{
    const terminal::CCompletionList &list = model_.Completion();
    syncing_ = true;
    // A closed list is hidden and emptied; nothing else is updated.
    if (!list.IsOpen()) {
        completion_->hide();
        completion_->clear();
        syncing_ = false;
        return;
    }
    completion_->clear();
    for (const terminal::CompletionItem &item : list.Offer().items)
        completion_->addItem(QString::fromStdString(item.text));
    completion_->setCurrentRow(list.Selection());
    // Below the caret, inside the window.
    const QPoint caret = console_->viewport()->mapTo(this, console_->cursorRect().bottomLeft());
    const int width = 220;
    const int height = 140;
    // Keeps the 220-pixel pop-up inside the window: with a width of 560 and the caret at x 500,
    // the upper bound is 340, so x is 340. A window narrower than 220 gives x 0.
    const int x = std::clamp(caret.x(), 0, std::max(this->width() - width, 0));
    // The pop-up goes below the caret if it fits, otherwise above it. With a height of 380 and the
    // caret at y 300, 440 is over 380, so y is 300 - 140 - 16 = 144.
    const int y = caret.y() + height <= this->height() ? caret.y() : caret.y() - height - 16;
    completion_->setGeometry(x, std::max(y, 0), width, height);
    completion_->show();
    // Raised so the pop-up is drawn over the console.
    completion_->raise();
    syncing_ = false;
}

void TerminalWindow::PanesChanged()
{
    for (auto &[command, action] : actions_) {
        // Only checkable actions carry model state, so only their check marks are refreshed.
        if (action->isCheckable())
            action->setChecked(model_.IsChecked(command));
    }
    LayOut();
}

void TerminalWindow::FocusConsole()
{
    console_->setFocus();
}

// The completion list's own keys; losing the focus closes it.
bool TerminalWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Objects other than the completion list pass straight through to the base filter.
    if (watched != completion_)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut && completion_->isVisible()) {
        model_.CloseCompletion();
        // Returning false lets the list still receive its own focus-out event.
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // A shortcut override is never consumed, so only real key presses reach the handling below.
    if (event->type() == QEvent::ShortcutOverride)
        return false;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        model_.AcceptCompletion();
        // Consuming the key keeps the list from acting on it itself, for example Tab moving focus
        // away.
        return true;
    case Qt::Key_Escape:
        model_.Escape();
        // Escape also hands focus back to the console, since the list may close.
        console_->setFocus();
        return true;
    default:
        break;
    }
    const QString text = key->text();
    // A single letter or digit goes to the model for type-ahead in the list.
    if (text.size() == 1 && text.at(0).isLetterOrNumber()) {
        model_.CompletionLetter(char(text.at(0).toLatin1()));
        return true;
    }
    // Other keys, such as the arrows, are left to the list so it can move its selection.
    return false;
}

void TerminalWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape goes to the model instead of the base class handling.
    if (event->key() == Qt::Key_Escape) {
        model_.Escape();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TerminalWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void TerminalWindow::closeEvent(QCloseEvent *event)
{
    // The close is refused and the window only hidden, so the window and its model stay alive to
    // be shown again.
    event->ignore();
    hide();
}

void TerminalWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The listener is optional; nothing is called when none was set.
    if (visibility_)
        visibility_(true);
}

void TerminalWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (visibility_)
        visibility_(false);
}

} // namespace camvoy::qt
