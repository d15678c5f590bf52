/*
 * Shows a property sheet model in a modal dialog: a stack holds one DialogWidget per sheet page,
 * under it a row of Back, Next, Finish or OK, and Cancel. Button clicks go to the sheet as
 * PressButton or End calls; the sheet calls back through the observer methods to rebuild the
 * pages, switch the shown page, update the buttons and close the dialog with a result. The
 * observer is set at the end of the constructor, followed by one sync of pages and buttons, and
 * cleared in the destructor.
 */
#include "wizard_dialog.h"

#include "dialog_widget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace camvoy::qt {

SheetDialog::SheetDialog(ui::PropertySheet &sheet, QWidget *parent)
    : QDialog(parent)
    , sheet_(sheet)
{
    setWindowTitle(QString::fromStdString(sheet.Caption()));
    auto *layout = new QVBoxLayout(this);
    stack_ = new QStackedWidget(this);
    layout->addWidget(stack_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    back_ = new QPushButton("< &Back", this);
    next_ = new QPushButton("&Next >", this);
    finish_ = new QPushButton(sheet.IsWizard() ? "&Finish" : "OK", this);
    cancel_ = new QPushButton(this);
    for (QPushButton *b : {back_, next_, finish_, cancel_}) {
        // With autoDefault off, a focused button does not become the one that Enter presses.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(
        back_, &QPushButton::clicked, this, [this] { sheet_.PressButton(ui::WizardButton::Back); });
    connect(
        next_, &QPushButton::clicked, this, [this] { sheet_.PressButton(ui::WizardButton::Next); });
    // In tab mode OK first asks the active page whether it may be left; if it refuses, the sheet
    // stays open.
    connect(finish_, &QPushButton::clicked, this, [this] {
        if (sheet_.IsWizard())
            sheet_.PressButton(ui::WizardButton::Finish);
        else if (!sheet_.ActivePage() || sheet_.ActivePage()->OnKillActive())
            sheet_.End(ui::kIdOk);
    });
    connect(cancel_, &QPushButton::clicked, this,
        [this] { sheet_.PressButton(ui::WizardButton::Cancel); });
    sheet_.SetObserver(this);
    PagesChanged();
    ButtonsChanged();
}

SheetDialog::~SheetDialog()
{
    sheet_.SetObserver(nullptr);
}

void SheetDialog::PagesChanged()
{
    // The old page views are taken out and deleted once control returns to the event loop, then
    // one view per page is built again.
    while (stack_->count() > 0) {
        QWidget *w = stack_->widget(0);
        stack_->removeWidget(w);
        w->deleteLater();
    }
    for (int i = 0; i < sheet_.PageCount(); ++i)
        stack_->addWidget(new DialogWidget(*sheet_.GetPage(i)));
    ActivePageChanged();
}

void SheetDialog::ActivePageChanged()
{
    // A negative index means no active page and leaves the stack where it is.
    if (sheet_.ActiveIndex() >= 0)
        stack_->setCurrentIndex(sheet_.ActiveIndex());
    if (ui::Page *page = sheet_.ActivePage(); page && sheet_.IsWizard())
        setWindowTitle(QString::fromStdString(sheet_.Caption()));
}

void SheetDialog::ButtonsChanged()
{
    const uint32_t b = sheet_.WizardButtons();
    const bool wizard = sheet_.IsWizard();
    back_->setVisible(wizard);
    next_->setVisible(wizard);
    back_->setEnabled(b & ui::wizard::kBack);
    next_->setEnabled(b & ui::wizard::kNext);
    // kDisabledFinish shows Finish greyed out; in tab mode OK is always shown and enabled.
    finish_->setVisible(!wizard || (b & (ui::wizard::kFinish | ui::wizard::kDisabledFinish)));
    finish_->setEnabled(!wizard || (b & ui::wizard::kFinish));
    cancel_->setText(QString::fromStdString(sheet_.CancelText()));
}

void SheetDialog::SheetEnded(int result)
{
    done(result);
}

// QDialog::reject is not called: the dialog closes only when the sheet ends it through SheetEnded.
void SheetDialog::reject()
{
    sheet_.PressButton(ui::WizardButton::Cancel);
}

} // namespace camvoy::qt
