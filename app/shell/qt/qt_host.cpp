/*
 * Carries out a dialog model's requests to its host with Qt: message boxes, file dialogs, modal
 * dialogs and sheets, timers, progress jobs, the clipboard, the wait cursor and desktop opening.
 * Message box answers and flags are mapped between the model's ids and Qt's buttons and icons.
 * Timers are keyed by dialog and timer id and owned by the map. KillTimer or ForgetDialog removes
 * them, and the destructor deletes the rest.
 */
#include "qt_host.h"

#include "dialog_widget.h"
#include "job_dialog.h"
#include "wizard_dialog.h"

#include "camvoy/ui/dialog.h"
#include "camvoy/ui/events.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace camvoy::qt {
namespace {

QMessageBox::StandardButton ButtonOf(int answer)
{
    switch (answer) {
    case ui::kIdOk:
        return QMessageBox::Ok;
    case ui::kIdCancel:
        return QMessageBox::Cancel;
    case ui::kIdAbort:
        return QMessageBox::Abort;
    case ui::kIdRetry:
        return QMessageBox::Retry;
    case ui::kIdIgnore:
        return QMessageBox::Ignore;
    case ui::kIdYes:
        return QMessageBox::Yes;
    default:
        // Any answer not listed, No included, becomes the No button.
        return QMessageBox::No;
    }
}

QMessageBox::Icon IconOf(uint32_t flags)
{
    switch (flags & ui::mb::kIconMask) {
    case ui::mb::kIconError:
        return QMessageBox::Critical;
    case ui::mb::kIconQuestion:
        return QMessageBox::Question;
    case ui::mb::kIconWarning:
        return QMessageBox::Warning;
    case ui::mb::kIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// A model shown modally: Enter and Escape go to the model as OK and Cancel.
class ModalDialog : public QDialog {
public:
    ModalDialog(ui::Dialog &model, QWidget *parent)
        : QDialog(parent)
        , model_(model)
    {
        setWindowTitle(QString::fromStdString(model.Caption()));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *content = new DialogWidget(model, this);
        content->SetEndListener([this](int result) { done(result); });
        layout->addWidget(content);
        // Fixed to the model's size in this font, so the window cannot be resized.
        setFixedSize(content->sizeHint());
    }
    // Enter and Escape do not close the window themselves. The model decides, and if it ends the
    // dialog the end listener calls done with its result.
    void accept() override { model_.UserClicked(ui::kIdOk); }
    void reject() override { model_.UserClicked(ui::kIdCancel); }

private:
    ui::Dialog &model_;
};

} // namespace

QStringList QtNameFilters(const std::string &filter)
{
    QStringList out;
    for (const ui::FileFilter &f : ui::ParseFileFilter(filter)) {
        QStringList patterns;
        for (const std::string &p : f.patterns)
            patterns << QString::fromStdString(p);
        // Each filter becomes its text followed by its patterns joined by spaces, as in "Text
        // (*.txt *.log)".
        out << QString("%1 (%2)").arg(QString::fromStdString(f.text), patterns.join(' '));
    }
    return out;
}

QtHost::QtHost(QObject *parent)
    : QObject(parent)
{
}

QtHost::~QtHost()
{
    // Timers are made without a parent, so the map is what owns them.
    for (auto &[key, timer] : timers_)
        delete timer;
}

int QtHost::MessageBox(const std::string &text, const std::string &caption, uint32_t flags)
{
    QMessageBox box(IconOf(flags), QString::fromStdString(caption), QString::fromStdString(text),
        QMessageBox::NoButton, window_);
    for (int answer : ui::MessageBoxAnswers(flags))
        box.addButton(ButtonOf(answer));
    box.setDefaultButton(ButtonOf(ui::DefaultMessageBoxAnswer(flags)));
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    for (int answer : ui::MessageBoxAnswers(flags))
        if (clicked && box.standardButton(clicked) == ButtonOf(answer))
            return answer;
    // Closed without a button: what Escape means for this set of buttons.
    std::vector<int> answers = ui::MessageBoxAnswers(flags);
    if (std::find(answers.begin(), answers.end(), ui::kIdCancel) != answers.end())
        return ui::kIdCancel;
    // For example, OK alone gives OK, while Yes and No without Cancel give No.
    return answers.size() == 1 ? answers.front() : ui::kIdNo;
}

std::optional<std::string> QtHost::FileDialog(const ui::FileDialogRequest &request)
{
    QFileDialog dialog(window_);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving always allows new names; opening requires an existing file only when asked.
    dialog.setFileMode(request.save
            ? QFileDialog::AnyFile
            : (request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    dialog.setNameFilters(QtNameFilters(request.filter));
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (request.save && !request.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.initialPath.empty()) {
        QFileInfo initial(QString::fromStdString(request.initialPath));
        // A folder opens as it is; a file path opens its folder with that file selected.
        if (initial.isDir()) {
            dialog.setDirectory(initial.absoluteFilePath());
        } else {
            dialog.setDirectory(initial.absolutePath());
            dialog.selectFile(initial.fileName());
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

int QtHost::RunModal(ui::Dialog &dialog)
{
    dialog.Reopen();
    ModalDialog window(dialog, window_);
    // Init runs after the window and its widget exist, so the widget is already observing and sees
    // whatever Init changes. If Init ends the dialog at once, the window is never shown.
    dialog.Init();
    if (dialog.HasEnded())
        return dialog.Result();
    window.exec();
    // A window closed without the model ending it counts as Cancel.
    return dialog.HasEnded() ? dialog.Result() : ui::kIdCancel;
}

int QtHost::RunSheet(ui::PropertySheet &sheet)
{
    sheet.Reopen();
    // A sheet with pages but none active opens on its first page.
    if (!sheet.ActivePage() && sheet.PageCount() > 0)
        sheet.SetActivePage(0);
    SheetDialog window(sheet, window_);
    if (!sheet.HasEnded())
        window.exec();
    return sheet.HasEnded() ? sheet.Result() : ui::kIdCancel;
}

void QtHost::SetTimer(ui::Dialog &dialog, int timerId, unsigned milliseconds)
{
    QTimer *&timer = timers_[{&dialog, timerId}];
    if (!timer) {
        timer = new QTimer;
        ui::Dialog *target = &dialog;
        // The lambda holds the dialog's address, so ticks reach it until KillTimer or ForgetDialog
        // removes the timer.
        connect(timer, &QTimer::timeout, this, [target, timerId] { target->UserTimer(timerId); });
    }
    // Setting an existing timer restarts it with the new interval, clamped to the largest int that
    // QTimer accepts.
    timer->start(static_cast<int>(std::min<unsigned>(milliseconds, 0x7fffffff)));
}

void QtHost::KillTimer(ui::Dialog &dialog, int timerId)
{
    auto it = timers_.find({&dialog, timerId});
    if (it == timers_.end())
        return;
    it->second->stop();
    it->second->deleteLater(); // it may be the timer whose tick is running
    timers_.erase(it);
}

void QtHost::ForgetDialog(ui::Dialog &dialog)
{
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->first.first == &dialog) {
            it->second->stop();
            // Disconnected as well as stopped, so nothing reaches the dialog before the deferred
            // deletion.
            it->second->disconnect();
            it->second->deleteLater();
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
}

bool QtHost::HasTimer(const ui::Dialog &dialog, int timerId) const
{
    return timers_.contains({&dialog, timerId});
}

ui::JobOutcome QtHost::RunJob(const ui::Job &job)
{
    return RunJobWithDialog(window_, job);
}

void QtHost::BeginWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtHost::EndWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

void QtHost::Beep()
{
    QApplication::beep();
}

void QtHost::SetClipboardText(const std::string &text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::optional<std::string> QtHost::ClipboardText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text().toStdString();
}

// Files must exist before the desktop is asked; addresses (mailto:, http:) go as they are.
uint32_t QtHost::ShellOpen(const std::string &target)
{
    QString text = QString::fromStdString(target);
    QUrl url;
    if (text.startsWith('/')) {
        // Returns 2 for a missing local file, 0 when the desktop opened the target and 1155 when
        // it did not.
        if (!QFileInfo::exists(text))
            return 2;
        url = QUrl::fromLocalFile(text);
    } else {
        url = QUrl(text, QUrl::TolerantMode);
    }
    return QDesktopServices::openUrl(url) ? 0 : 1155;
}

void QtHost::PostToMainWindow(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Queued, so SendToMainWindow runs from the event loop after the caller returns; the arguments
    // are captured by value.
    QMetaObject::invokeMethod(
        this, [this, message, wParam, lParam] { SendToMainWindow(message, wParam, lParam); },
        Qt::QueuedConnection);
}

} // namespace camvoy::qt
