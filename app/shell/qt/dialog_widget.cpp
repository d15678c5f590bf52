#include "dialog_widget.h"

#include "control_kinds.h"

#include <QEvent>

namespace camvoy::qt {
namespace {

QColor ToQColor(const ui::Rgb &rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

} // namespace

DialogWidget::DialogWidget(ui::Dialog &model, QWidget *parent)
    : QWidget(parent)
    , model_(&model)
    , units_(font())
{
    model_->SetObserver(this);
    setWindowTitle(LabelText(model_->Caption()));
    Build();
}

DialogWidget::~DialogWidget()
{
    if (model_ && model_->Observer() == this)
        model_->SetObserver(nullptr);
}

QSize DialogWidget::sizeHint() const
{
    return model_ ? units_.ToScreen(model_->Width(), model_->Height()) : QWidget::sizeHint();
}

QWidget *DialogWidget::WidgetOf(int id) const
{
    for (const Entry &e : entries_)
        if (e.control->tmpl.id == id)
            return e.widget;
    return nullptr;
}

QWidget *DialogWidget::WidgetOf(const ui::Control &control) const
{
    for (const Entry &e : entries_)
        if (e.control == &control)
            return e.widget;
    return nullptr;
}

void DialogWidget::Clear()
{
    // Widgets may be in the middle of emitting the signal that led here: let them finish.
    for (Entry &e : entries_) {
        e.widget->hide();
        e.widget->disconnect(this);
        e.widget->removeEventFilter(this);
        // A sub-dialog's widget lives on until the event loop deletes it, and its model may
        // be gone by then (a new widget has become the model's observer): let go of it now.
        if (auto *sub = dynamic_cast<DialogWidget *>(e.widget))
            sub->Detach();
        for (DialogWidget *inner : e.widget->findChildren<DialogWidget *>())
            inner->Detach();
        e.widget->deleteLater();
    }
    entries_.clear();
}

void DialogWidget::Build()
{
    Clear();
    if (!model_)
        return;
    setMinimumSize(sizeHint());
    // A sub-dialog resized after its widget was made (a value control taking its
    // placeholder's size) takes the new size; its page only places it again on a rebuild.
    if (model_->Parent() != nullptr)
        resize(sizeHint());
    for (const auto &control : model_->Controls()) {
        const ControlKindHandler &handler = HandlerOf(control->tmpl.kind);
        QWidget *widget = handler.create(*this, *control);
        entries_.push_back({control.get(), widget, control->state.child});
        Sync(*control, widget);
        handler.connect(*this, *control, widget);
        widget->setVisible(control->state.visible); // a rebuild keeps hidden controls hidden
    }
    // Group boxes are drawn under the controls they frame.
    for (const Entry &e : entries_)
        if (e.control->tmpl.kind == ui::ControlKind::GroupBox)
            e.widget->lower();
}

void DialogWidget::Deliver(int id, const std::function<void(ui::Dialog &)> &action)
{
    if (syncing_ || !model_)
        return;
    action(*model_);
    // The widget changed itself; bring it back in line with whatever the model decided.
    Resync(id);
}

// A page made before its sheet takes it, or a desktop font change: lay out in the new font.
void DialogWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange || !model_)
        return;
    units_ = DialogUnits(font());
    setMinimumSize(sizeHint());
    for (const Entry &e : entries_)
        Sync(*e.control, e.widget);
}

bool DialogWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut)
        for (const Entry &e : entries_)
            if (e.widget == watched) {
                int id = e.control->tmpl.id;
                Deliver(id, [id](ui::Dialog &d) { d.UserLeftEdit(id); });
                break;
            }
    return QWidget::eventFilter(watched, event);
}

void DialogWidget::Sync(const ui::Control &control, QWidget *widget)
{
    const ui::ControlState &s = control.state;
    const QRect r = units_.ToScreen(control.tmpl.rect);
    syncing_ = true;
    widget->setGeometry(r);
    widget->setEnabled(s.enabled);
    widget->setToolTip(QString::fromStdString(s.toolTip));
    if (s.faceColour || s.windowColour || s.textColour) {
        QPalette palette = widget->palette();
        if (s.faceColour)
            palette.setColor(QPalette::Button, ToQColor(*s.faceColour));
        if (s.windowColour)
            palette.setColor(QPalette::Base, ToQColor(*s.windowColour));
        if (s.textColour) {
            palette.setColor(QPalette::WindowText, ToQColor(*s.textColour));
            palette.setColor(QPalette::ButtonText, ToQColor(*s.textColour));
            palette.setColor(QPalette::Text, ToQColor(*s.textColour));
        }
        widget->setPalette(palette);
    }
    HandlerOf(control.tmpl.kind).sync(control, widget, units_);
    widget->setVisible(s.visible);
    syncing_ = false;
}

void DialogWidget::Resync(int id)
{
    for (const Entry &e : entries_) {
        if (e.control->tmpl.id != id)
            continue;
        // A nested dialog given to a control after it was added (a value control taking
        // its placeholder's place) needs a widget of its own.
        if (e.child != e.control->state.child) {
            Build();
            return;
        }
        Sync(*e.control, e.widget);
    }
}

void DialogWidget::ControlChanged(int id)
{
    Resync(id);
}

void DialogWidget::ControlsChanged()
{
    Build();
}

void DialogWidget::CaptionChanged()
{
    if (model_)
        setWindowTitle(LabelText(model_->Caption()));
}

void DialogWidget::DialogEnded(int result)
{
    if (ended_)
        ended_(result);
}

void DialogWidget::FocusRequested(int id)
{
    if (QWidget *widget = WidgetOf(id))
        widget->setFocus();
}

void DialogWidget::Detach()
{
    if (model_ && model_->Observer() == this)
        model_->SetObserver(nullptr);
    model_ = nullptr;
    Clear();
}

void DialogWidget::DialogDestroyed()
{
    model_ = nullptr;
    Clear();
}

} // namespace camvoy::qt
