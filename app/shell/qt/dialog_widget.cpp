#include "dialog_widget.h"

#include "colour_slider.h"
#include "custom_widgets.h"
#include "pictures.h"
#include "spin_arrows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QTreeWidget>

namespace camvoy::qt {
namespace {

using ui::ControlKind;

constexpr int kHandleRole = Qt::UserRole + 1;

QColor ToQColor(const ui::Rgb &rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

std::optional<QColor> ToQColor(const std::optional<ui::Rgb> &rgb)
{
    return rgb ? std::optional<QColor>(ToQColor(*rgb)) : std::nullopt;
}

// Static texts show "&&" as "&" and drop the single "&" that marks a mnemonic, as the
// system's static controls do; buttons keep the marks, which Qt reads the same way.
QString LabelText(const std::string &text)
{
    QString out;
    QString in = QString::fromStdString(text);
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '&' && i + 1 < in.size()) {
            out += in[++i];
            continue;
        }
        out += in[i];
    }
    return out;
}

QString ButtonText(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

DialogWidget::DialogWidget(ui::Dialog &model, QWidget *parent)
    : QWidget(parent)
    , model_(&model)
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
    return model_ ? QSize(model_->Width(), model_->Height()) : QWidget::sizeHint();
}

QWidget *DialogWidget::WidgetOf(int id) const
{
    for (const Entry &e : entries_)
        if (e.control->tmpl.id == id)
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
        e.widget->deleteLater();
    }
    entries_.clear();
}

void DialogWidget::Build()
{
    Clear();
    if (!model_)
        return;
    setMinimumSize(model_->Width(), model_->Height());
    for (const auto &control : model_->Controls()) {
        QWidget *widget = Create(*control);
        entries_.push_back({control.get(), widget});
        Sync(*control, widget);
        Connect(*control, widget);
        widget->setVisible(control->state.visible); // a rebuild keeps hidden controls hidden
    }
    // Group boxes are drawn under the controls they frame.
    for (const Entry &e : entries_)
        if (e.control->tmpl.kind == ControlKind::GroupBox)
            e.widget->lower();
}

QWidget *DialogWidget::Create(const ui::Control &control)
{
    const ui::ControlTemplate &t = control.tmpl;
    const bool vertical = t.style & ui::style::kVertical;
    switch (t.kind) {
    case ControlKind::Static: {
        auto *label = new QLabel(this);
        label->setWordWrap(t.style & ui::style::kMultiLine);
        Qt::Alignment h = (t.style & ui::style::kRight) ? Qt::AlignRight
            : (t.style & ui::style::kCentre)            ? Qt::AlignHCenter
                                                        : Qt::AlignLeft;
        label->setAlignment(h | Qt::AlignVCenter);
        if (t.style & ui::style::kSunken)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return label;
    }
    case ControlKind::GroupBox:
        return new QGroupBox(this);
    case ControlKind::PushButton: {
        auto *button = new QPushButton(this);
        button->setDefault(t.style & ui::style::kDefault);
        return button;
    }
    case ControlKind::CheckBox:
        if (t.style & ui::style::kPushLike) {
            auto *button = new QPushButton(this);
            button->setCheckable(true);
            return button;
        }
        return new QCheckBox(this);
    case ControlKind::RadioButton: {
        auto *radio = new QRadioButton(this);
        radio->setAutoExclusive(false); // the model keeps the groups
        return radio;
    }
    case ControlKind::Edit: {
        if (t.style & ui::style::kMultiLine)
            return new QTextEdit(this);
        auto *edit = new QLineEdit(this);
        if (t.style & ui::style::kNumber)
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
        if (t.style & ui::style::kRight)
            edit->setAlignment(Qt::AlignRight);
        if (t.style & ui::style::kPassword)
            edit->setEchoMode(QLineEdit::Password);
        return edit;
    }
    case ControlKind::Spin:
        return new SpinArrows(this);
    case ControlKind::Slider:
        return new ColourSlider(vertical ? Qt::Vertical : Qt::Horizontal, this);
    case ControlKind::DropDownList:
        return new QComboBox(this);
    case ControlKind::ListBox:
        return new QListWidget(this);
    case ControlKind::ListView: {
        auto *view = new QTreeWidget(this);
        view->setRootIsDecorated(false);
        view->setAllColumnsShowFocus(true);
        return view;
    }
    case ControlKind::TreeView: {
        auto *tree = new QTreeWidget(this);
        tree->setHeaderHidden(true);
        return tree;
    }
    case ControlKind::Progress: {
        auto *bar = new QProgressBar(this);
        bar->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
        bar->setTextVisible(false);
        return bar;
    }
    case ControlKind::Picture:
        return new QLabel(this);
    case ControlKind::RichText: {
        auto *text = new QTextEdit(this);
        text->setReadOnly(t.style & ui::style::kReadOnly);
        return text;
    }
    case ControlKind::Custom:
        if (const CustomWidgetFactory *factory = FindCustomWidget(t.customClass))
            if (QWidget *widget = (*factory)(*model_, control, this))
                return widget;
        if (control.state.child)
            return new DialogWidget(*control.state.child, this);
        return new QFrame(this);
    }
    return new QWidget(this);
}

void DialogWidget::Deliver(int id, const std::function<void(ui::Dialog &)> &action)
{
    if (syncing_ || !model_)
        return;
    action(*model_);
    // The widget changed itself; bring it back in line with whatever the model decided.
    Resync(id);
}

void DialogWidget::Connect(const ui::Control &control, QWidget *widget)
{
    const int id = control.tmpl.id;
    switch (control.tmpl.kind) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        connect(static_cast<QAbstractButton *>(widget), &QAbstractButton::clicked, this,
            [this, id] { Deliver(id, [id](ui::Dialog &d) { d.UserClicked(id); }); });
        break;
    case ControlKind::Edit:
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            connect(edit, &QLineEdit::textEdited, this, [this, id](const QString &text) {
                Deliver(id, [&](ui::Dialog &d) { d.UserEdited(id, text.toStdString()); });
            });
            // In a composite control (a child dialog over a page) Enter confirms the edit
            // through the control's OK handling and goes no further.
            connect(edit, &QLineEdit::returnPressed, this, [this, id] {
                if (model_ && model_->Parent())
                    Deliver(id, [](ui::Dialog &d) { d.UserClicked(ui::kIdOk); });
            });
        } else if (auto *multi = qobject_cast<QTextEdit *>(widget))
            connect(multi, &QTextEdit::textChanged, this, [this, id, multi] {
                Deliver(id,
                    [&](ui::Dialog &d) { d.UserEdited(id, multi->toPlainText().toStdString()); });
            });
        widget->installEventFilter(this);
        break;
    case ControlKind::Spin:
        connect(static_cast<SpinArrows *>(widget), &SpinArrows::stepped, this,
            [this, id](int delta) { Deliver(id, [&](ui::Dialog &d) { d.UserSpun(id, delta); }); });
        break;
    case ControlKind::Slider: {
        auto *slider = static_cast<QSlider *>(widget);
        connect(slider, &QSlider::sliderMoved, this, [this, id](int position) {
            Deliver(id, [&](ui::Dialog &d) { d.UserSlid(id, position, false); });
        });
        connect(slider, &QSlider::sliderReleased, this, [this, id, slider] {
            Deliver(id, [&](ui::Dialog &d) { d.UserSlid(id, slider->value(), true); });
        });
        // Keys, wheel and page clicks move the slider without a drag.
        connect(slider, &QSlider::valueChanged, this, [this, id, slider](int position) {
            if (!slider->isSliderDown())
                Deliver(id, [&](ui::Dialog &d) { d.UserSlid(id, position, true); });
        });
        break;
    }
    case ControlKind::DropDownList:
        connect(
            static_cast<QComboBox *>(widget), &QComboBox::activated, this, [this, id](int index) {
                Deliver(id, [&](ui::Dialog &d) { d.UserSelected(id, index); });
            });
        break;
    case ControlKind::ListBox: {
        auto *list = static_cast<QListWidget *>(widget);
        connect(list, &QListWidget::currentRowChanged, this,
            [this, id](int row) { Deliver(id, [&](ui::Dialog &d) { d.UserSelected(id, row); }); });
        connect(list, &QListWidget::itemDoubleClicked, this,
            [this, id] { Deliver(id, [id](ui::Dialog &d) { d.UserDoubleClicked(id); }); });
        break;
    }
    case ControlKind::ListView: {
        auto *view = static_cast<QTreeWidget *>(widget);
        connect(view, &QTreeWidget::itemChanged, this,
            [this, id, view](QTreeWidgetItem *item, int column) {
                if (column == 0)
                    Deliver(id, [&](ui::Dialog &d) {
                        d.UserCheckedRow(id, view->indexOfTopLevelItem(item),
                            item->checkState(0) == Qt::Checked);
                    });
            });
        connect(
            view, &QTreeWidget::currentItemChanged, this, [this, id, view](QTreeWidgetItem *item) {
                Deliver(id, [&](ui::Dialog &d) {
                    d.UserSelectedRow(id, item ? view->indexOfTopLevelItem(item) : -1);
                });
            });
        connect(view, &QTreeWidget::itemDoubleClicked, this,
            [this, id] { Deliver(id, [id](ui::Dialog &d) { d.UserDoubleClicked(id); }); });
        break;
    }
    case ControlKind::TreeView: {
        auto *tree = static_cast<QTreeWidget *>(widget);
        connect(tree, &QTreeWidget::currentItemChanged, this, [this, id](QTreeWidgetItem *item) {
            int handle = item ? item->data(0, kHandleRole).toInt() : 0;
            Deliver(id, [&](ui::Dialog &d) { d.UserSelectedTreeItem(id, handle); });
        });
        connect(tree, &QTreeWidget::itemDoubleClicked, this,
            [this, id] { Deliver(id, [id](ui::Dialog &d) { d.UserDoubleClicked(id); }); });
        break;
    }
    default:
        break;
    }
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
    const ui::Rect &r = control.tmpl.rect;
    syncing_ = true;
    widget->setGeometry(r.x, r.y, r.width, r.height);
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
    SyncContent(control, widget);
    widget->setVisible(s.visible);
    syncing_ = false;
}

void DialogWidget::SyncContent(const ui::Control &control, QWidget *widget)
{
    const ui::ControlState &s = control.state;
    const ui::Rect &r = control.tmpl.rect;
    switch (control.tmpl.kind) {
    case ControlKind::Static:
        static_cast<QLabel *>(widget)->setText(LabelText(s.text));
        break;
    case ControlKind::GroupBox:
        static_cast<QGroupBox *>(widget)->setTitle(ButtonText(s.text)); // "&&" reads "&" here too
        break;
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: {
        auto *button = static_cast<QAbstractButton *>(widget);
        button->setText(ButtonText(s.text));
        if (button->isCheckable())
            button->setChecked(s.check == 1);
        if (auto *box = qobject_cast<QCheckBox *>(widget); box && s.check == 2)
            box->setCheckState(Qt::PartiallyChecked);
        if (!s.picture.empty()) {
            button->setIcon(QIcon(Picture(s.picture, QSize(r.height - 8, r.height - 8))));
            button->setIconSize(QSize(r.height - 8, r.height - 8));
        }
        if (s.faceColour)
            button->setAutoFillBackground(true);
        break;
    }
    case ControlKind::Edit:
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            if (edit->text().toStdString() != s.text)
                edit->setText(QString::fromStdString(s.text));
            edit->setReadOnly(control.tmpl.style & ui::style::kReadOnly);
        } else if (auto *multi = qobject_cast<QTextEdit *>(widget)) {
            if (multi->toPlainText().toStdString() != s.text)
                multi->setPlainText(QString::fromStdString(s.text));
            multi->setReadOnly(control.tmpl.style & ui::style::kReadOnly);
        }
        break;
    case ControlKind::Slider: {
        auto *slider = static_cast<ColourSlider *>(widget);
        slider->setRange(std::min(s.minimum, s.maximum), std::max(s.minimum, s.maximum));
        slider->setValue(s.position);
        slider->SetColours(ToQColor(s.windowColour), ToQColor(s.faceColour));
        break;
    }
    case ControlKind::Progress: {
        auto *bar = static_cast<QProgressBar *>(widget);
        bar->setRange(s.minimum, s.maximum);
        bar->setValue(s.position);
        break;
    }
    case ControlKind::DropDownList: {
        auto *combo = static_cast<QComboBox *>(widget);
        combo->clear();
        for (const ui::ListItem &item : s.items)
            combo->addItem(QString::fromStdString(item.text));
        combo->setCurrentIndex(s.selection);
        break;
    }
    case ControlKind::ListBox: {
        auto *list = static_cast<QListWidget *>(widget);
        list->clear();
        for (const ui::ListItem &item : s.items)
            list->addItem(QString::fromStdString(item.text));
        list->setCurrentRow(s.selection);
        break;
    }
    case ControlKind::ListView: {
        auto *view = static_cast<QTreeWidget *>(widget);
        view->clear();
        QStringList titles;
        for (const ui::ListColumn &column : s.columns)
            titles << QString::fromStdString(column.title);
        view->setColumnCount(static_cast<int>(std::max<size_t>(1, s.columns.size())));
        view->setHeaderLabels(titles);
        for (size_t i = 0; i < s.columns.size(); ++i)
            view->setColumnWidth(static_cast<int>(i), s.columns[i].width);
        const bool checks = control.tmpl.style & ui::style::kCheckBoxes;
        for (const ui::ListRow &row : s.rows) {
            auto *item = new QTreeWidgetItem(view);
            for (size_t i = 0; i < row.cells.size(); ++i)
                item->setText(static_cast<int>(i), QString::fromStdString(row.cells[i]));
            if (checks)
                item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
        }
        if (s.selection >= 0 && s.selection < view->topLevelItemCount())
            view->setCurrentItem(view->topLevelItem(s.selection));
        break;
    }
    case ControlKind::TreeView: {
        auto *tree = static_cast<QTreeWidget *>(widget);
        tree->clear();
        std::map<int, QTreeWidgetItem *> items;
        for (const ui::TreeItem &t : s.tree) {
            auto parent = items.find(t.parent);
            auto *item = parent == items.end() ? new QTreeWidgetItem(tree)
                                               : new QTreeWidgetItem(parent->second);
            item->setText(0, QString::fromStdString(t.text));
            item->setData(0, kHandleRole, t.handle);
            items[t.handle] = item;
        }
        for (const ui::TreeItem &t : s.tree)
            items[t.handle]->setExpanded(t.expanded);
        if (auto it = items.find(s.selection); it != items.end())
            tree->setCurrentItem(it->second);
        break;
    }
    case ControlKind::Picture: {
        auto *label = static_cast<QLabel *>(widget);
        label->setPixmap(Picture(s.picture, QSize(r.width, r.height)));
        break;
    }
    case ControlKind::RichText: {
        auto *text = static_cast<QTextEdit *>(widget);
        if (text->toPlainText().toStdString() != s.text)
            text->setPlainText(QString::fromStdString(s.text));
        break;
    }
    case ControlKind::Custom:
        if (auto *custom = dynamic_cast<CustomWidget *>(widget))
            custom->SyncFromModel(control);
        break;
    case ControlKind::Spin:
        break;
    }
}

void DialogWidget::Resync(int id)
{
    for (const Entry &e : entries_)
        if (e.control->tmpl.id == id)
            Sync(*e.control, e.widget);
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
