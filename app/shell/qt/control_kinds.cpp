/*
 * Builds, wires and refreshes the Qt widget for each kind of dialog control. Each kind has a
 * create function that makes the widget as a child of the DialogWidget, a connect function that
 * passes widget signals to the model through view.Deliver with the control's id, and a sync
 * function that copies the control's state into the widget. kHandlers holds one row per kind at
 * the index of the kind's value, so HandlerOf is a direct array look-up, and a compile-time check
 * rejects the table if rows are out of order or missing. Sync and connect functions cast the
 * widget back to the type their row's create made, so the three functions of one row must agree.
 */
#include "control_kinds.h"

#include "colour_slider.h"
#include "custom_widgets.h"
#include "dialog_widget.h"
#include "pictures.h"
#include "spin_arrows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <map>

namespace camvoy::qt {

// Static texts show "&&" as "&" and drop the single "&" that marks a mnemonic, as the
// system's static controls do; buttons keep the marks, which Qt reads the same way.
QString LabelText(const std::string &text)
{
    QString out;
    QString in = QString::fromStdString(text);
    for (qsizetype i = 0; i < in.size(); ++i) {
        // An "&" followed by any character is dropped and that character kept, so "&&" gives "&"
        // and "&F" gives "F"; a lone "&" at the very end is kept. Example: "A&&B&c" becomes
        // "A&Bc".
        if (in[i] == '&' && i + 1 < in.size()) {
            out += in[++i];
            continue;
        }
        out += in[i];
    }
    return out;
}

namespace {

using ui::ControlKind;

// Item data role that holds a tree item's model handle: SyncTreeView stores it and ConnectTreeView
// reads it back. Offsetting from Qt::UserRole keeps it apart from Qt's own roles.
constexpr int kHandleRole = Qt::UserRole + 1;

QColor ToQColor(const ui::Rgb &rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// An unset colour stays unset (nullopt) rather than becoming a default QColor.
std::optional<QColor> ToQColor(const std::optional<ui::Rgb> &rgb)
{
    return rgb ? std::optional<QColor>(ToQColor(*rgb)) : std::nullopt;
}

// Unlike LabelText, ampersands pass through untouched so Qt itself reads them as mnemonics.
QString ButtonText(const std::string &text)
{
    return QString::fromStdString(text);
}

bool Vertical(const ui::Control &control)
{
    return control.tmpl.style & ui::style::kVertical;
}

// Several kinds report nothing, or their content lives elsewhere.
void ConnectNothing(DialogWidget &, const ui::Control &, QWidget *)
{
}
// Used for spin arrows, which carry no content of their own to refresh.
void SyncNothing(const ui::Control &, QWidget *, const DialogUnits &)
{
}

// --- static -------------------------------------------------------------------------

QWidget *CreateStatic(DialogWidget &view, const ui::Control &control)
{
    const uint32_t style = control.tmpl.style;
    auto *label = new QLabel(&view);
    label->setWordWrap(style & ui::style::kMultiLine);
    // Right wins over centre when both bits are set; with neither the text is left-aligned, and it
    // is always centred vertically.
    Qt::Alignment h = (style & ui::style::kRight) ? Qt::AlignRight
        : (style & ui::style::kCentre)            ? Qt::AlignHCenter
                                                  : Qt::AlignLeft;
    label->setAlignment(h | Qt::AlignVCenter);
    if (style & ui::style::kSunken)
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

void SyncStatic(const ui::Control &control, QWidget *widget, const DialogUnits &)
{
    static_cast<QLabel *>(widget)->setText(LabelText(control.state.text));
}

// --- group box ----------------------------------------------------------------------

QWidget *CreateGroupBox(DialogWidget &view, const ui::Control &)
{
    return new QGroupBox(&view);
}

void SyncGroupBox(const ui::Control &control, QWidget *widget, const DialogUnits &)
{
    // "&&" reads "&" here too.
    static_cast<QGroupBox *>(widget)->setTitle(ButtonText(control.state.text));
}

// --- push button, check box, radio button -------------------------------------------

QWidget *CreatePushButton(DialogWidget &view, const ui::Control &control)
{
    auto *button = new QPushButton(&view);
    // Only the template style decides the default button; it is not changed again on sync.
    button->setDefault(control.tmpl.style & ui::style::kDefault);
    return button;
}

QWidget *CreateCheckBox(DialogWidget &view, const ui::Control &control)
{
    // A push-like check box becomes a checkable QPushButton, which SyncButton still handles
    // through QAbstractButton.
    if (control.tmpl.style & ui::style::kPushLike) {
        auto *button = new QPushButton(&view);
        button->setCheckable(true);
        return button;
    }
    return new QCheckBox(&view);
}

QWidget *CreateRadioButton(DialogWidget &view, const ui::Control &)
{
    auto *radio = new QRadioButton(&view);
    radio->setAutoExclusive(false); // the model keeps the groups
    return radio;
}

void ConnectButton(DialogWidget &view, const ui::Control &control, QWidget *widget)
{
    // The id is copied into the lambda; the view is captured by reference and is also the
    // connection's context, so Qt drops the connection when the view goes away.
    const int id = control.tmpl.id;
    QObject::connect(static_cast<QAbstractButton *>(widget), &QAbstractButton::clicked, &view,
        [&view, id] { view.Deliver(id, [id](ui::Dialog &d) { d.UserClicked(id); }); });
}

void SyncButton(const ui::Control &control, QWidget *widget, const DialogUnits &units)
{
    const ui::ControlState &s = control.state;
    auto *button = static_cast<QAbstractButton *>(widget);
    button->setText(ButtonText(s.text));
    // check 1 means checked and any other value unchecked. On a real QCheckBox, 2 then sets the
    // partial state, while a push-like check box with 2 just shows unchecked.
    if (button->isCheckable())
        button->setChecked(s.check == 1);
    if (auto *box = qobject_cast<QCheckBox *>(widget); box && s.check == 2)
        box->setCheckState(Qt::PartiallyChecked);
    if (!s.picture.empty()) {
        // Icons are square, 8 px smaller than the control's screen height: a 14-unit-high control
        // at a y factor of 1.5 is 21 px high, giving a 13×13 icon.
        const int side = units.ToScreen(control.tmpl.rect).height() - 8;
        const QSize icon(side, side);
        button->setIcon(QIcon(Picture(s.picture, icon)));
        button->setIconSize(icon);
    }
    if (s.faceColour)
        button->setAutoFillBackground(true);
}

// --- edit -----------------------------------------------------------------------------

QWidget *CreateEdit(DialogWidget &view, const ui::Control &control)
{
    const uint32_t style = control.tmpl.style;
    // A multi-line edit becomes a QTextEdit, and the number, right-align and password styles below
    // apply only to single-line edits.
    if (style & ui::style::kMultiLine)
        return new QTextEdit(&view);
    auto *edit = new QLineEdit(&view);
    // Accepts digits only, including the empty text; signs and separators are refused. The edit
    // owns the validator.
    if (style & ui::style::kNumber)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    if (style & ui::style::kRight)
        edit->setAlignment(Qt::AlignRight);
    if (style & ui::style::kPassword)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

void ConnectEdit(DialogWidget &view, const ui::Control &control, QWidget *widget)
{
    const int id = control.tmpl.id;
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        // textEdited fires only for the operator's typing, not for setText, so SyncEdit's updates
        // are not reported back as edits.
        QObject::connect(edit, &QLineEdit::textEdited, &view, [&view, id](const QString &text) {
            view.Deliver(id, [&](ui::Dialog &d) { d.UserEdited(id, text.toStdString()); });
        });
        // In a composite control (a child dialog over a page) Enter confirms the edit
        // through the control's OK handling and goes no further.
        QObject::connect(edit, &QLineEdit::returnPressed, &view, [&view, id] {
            // Outside a composite control (no parent dialog) Enter delivers nothing. Inside one, a
            // click on kIdOk is delivered under this edit's id.
            if (view.Model() && view.Model()->Parent())
                view.Deliver(id, [](ui::Dialog &d) { d.UserClicked(ui::kIdOk); });
        });
    } else if (auto *multi = qobject_cast<QTextEdit *>(widget)) {
        // Unlike textEdited, QTextEdit::textChanged also fires for setPlainText, so the sync below
        // replaces the text only when it differs.
        QObject::connect(multi, &QTextEdit::textChanged, &view, [&view, id, multi] {
            view.Deliver(
                id, [&](ui::Dialog &d) { d.UserEdited(id, multi->toPlainText().toStdString()); });
        });
    }
    // Leaving the edit is an event of its own (the view's event filter reports it).
    widget->installEventFilter(&view);
}

void SyncEdit(const ui::Control &control, QWidget *widget, const DialogUnits &)
{
    const ui::ControlState &s = control.state;
    // Read-only is reapplied from the template style on every sync.
    const bool readOnly = control.tmpl.style & ui::style::kReadOnly;
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        // Comparing first leaves an unchanged text alone, so a sync does not reset the cursor
        // while the operator types.
        if (edit->text().toStdString() != s.text)
            edit->setText(QString::fromStdString(s.text));
        edit->setReadOnly(readOnly);
    } else if (auto *multi = qobject_cast<QTextEdit *>(widget)) {
        if (multi->toPlainText().toStdString() != s.text)
            multi->setPlainText(QString::fromStdString(s.text));
        multi->setReadOnly(readOnly);
    }
}

// --- spin button ----------------------------------------------------------------------

QWidget *CreateSpin(DialogWidget &view, const ui::Control &)
{
    return new SpinArrows(&view);
}

void ConnectSpin(DialogWidget &view, const ui::Control &control, QWidget *widget)
{
    const int id = control.tmpl.id;
    QObject::connect(
        static_cast<SpinArrows *>(widget), &SpinArrows::stepped, &view, [&view, id](int delta) {
            view.Deliver(id, [&](ui::Dialog &d) { d.UserSpun(id, delta); });
        });
}

// --- slider ---------------------------------------------------------------------------

QWidget *CreateSlider(DialogWidget &view, const ui::Control &control)
{
    return new ColourSlider(Vertical(control) ? Qt::Vertical : Qt::Horizontal, &view);
}

void ConnectSlider(DialogWidget &view, const ui::Control &control, QWidget *widget)
{
    const int id = control.tmpl.id;
    auto *slider = static_cast<QSlider *>(widget);
    // During a drag each move reports its position with the third argument false; the release
    // reports the final value with true.
    QObject::connect(slider, &QSlider::sliderMoved, &view, [&view, id](int position) {
        view.Deliver(id, [&](ui::Dialog &d) { d.UserSlid(id, position, false); });
    });
    QObject::connect(slider, &QSlider::sliderReleased, &view, [&view, id, slider] {
        view.Deliver(id, [&](ui::Dialog &d) { d.UserSlid(id, slider->value(), true); });
    });
    // Keys, wheel and page clicks move the slider without a drag.
    QObject::connect(slider, &QSlider::valueChanged, &view, [&view, id, slider](int position) {
        // valueChanged also fires while dragging; the isSliderDown check keeps those from doubling
        // the sliderMoved reports. It fires too when SyncSlider's setValue changes the value.
        if (!slider->isSliderDown())
            view.Deliver(id, [&](ui::Dialog &d) { d.UserSlid(id, position, true); });
    });
}

void SyncSlider(const ui::Control &control, QWidget *widget, const DialogUnits &)
{
    const ui::ControlState &s = control.state;
    auto *slider = static_cast<ColourSlider *>(widget);
    // Reversed limits are accepted: minimum 100 and maximum 0 give the range 0..100, and Qt clamps
    // the position into it.
    slider->setRange(std::min(s.minimum, s.maximum), std::max(s.minimum, s.maximum));
    slider->setValue(s.position);
    slider->SetColours(ToQColor(s.windowColour), ToQColor(s.faceColour));
}

// --- drop-down list and list box ------------------------------------------------------

QWidget *CreateDropDownList(DialogWidget &view, const ui::Control &)
{
    return new QComboBox(&view);
}

void ConnectDropDownList(DialogWidget &view, const ui::Control &control, QWidget *widget)
{
    const int id = control.tmpl.id;
    QObject::connect(
        static_cast<QComboBox *>(widget), &QComboBox::activated, &view, [&view, id](int index) {
            view.Deliver(id, [&](ui::Dialog &d) { d.UserSelected(id, index); });
        });
}

void SyncDropDownList(const ui::Control &control, QWidget *widget, const DialogUnits &)
{
    auto *combo = static_cast<QComboBox *>(widget);
    // The list is rebuilt on every sync; a selection of -1 leaves no entry shown as current.
    combo->clear();
    for (const ui::ListItem &item : control.state.items)
        combo->addItem(QString::fromStdString(item.text));
    combo->setCurrentIndex(control.state.selection);
}

QWidget *CreateListBox(DialogWidget &view, const ui::Control &)
{
    return new QListWidget(&view);
}

void ConnectListBox(DialogWidget &view, const ui::Control &control, QWidget *widget)
{
    const int id = control.tmpl.id;
    auto *list = static_cast<QListWidget *>(widget);
    // currentRowChanged is a Qt signal that fires on programmatic changes as well, including the
    // clear and setCurrentRow in SyncListBox.
    QObject::connect(list, &QListWidget::currentRowChanged, &view, [&view, id](int row) {
        view.Deliver(id, [&](ui::Dialog &d) { d.UserSelected(id, row); });
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, &view,
        [&view, id] { view.Deliver(id, [id](ui::Dialog &d) { d.UserDoubleClicked(id); }); });
}

void SyncListBox(const ui::Control &control, QWidget *widget, const DialogUnits &)
{
    auto *list = static_cast<QListWidget *>(widget);
    list->clear();
    for (const ui::ListItem &item : control.state.items)
        list->addItem(QString::fromStdString(item.text));
    list->setCurrentRow(control.state.selection);
}

// --- list view and tree view ----------------------------------------------------------

QWidget *CreateListView(DialogWidget &view, const ui::Control &)
{
    // A flat QTreeWidget serves as a multi-column list: no root decoration and focus across the
    // whole row.
    auto *list = new QTreeWidget(&view);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    return list;
}

void ConnectListView(DialogWidget &view, const ui::Control &control, QWidget *widget)
{
    const int id = control.tmpl.id;
    auto *list = static_cast<QTreeWidget *>(widget);
    QObject::connect(list, &QTreeWidget::itemChanged, &view,
        [&view, id, list](QTreeWidgetItem *item, int column) {
            // Only column 0 carries check boxes. itemChanged also fires for text set in column 0,
            // and the row is the item's top-level position.
            if (column == 0)
                view.Deliver(id, [&](ui::Dialog &d) {
                    d.UserCheckedRow(
                        id, list->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
                });
        });
    QObject::connect(
        list, &QTreeWidget::currentItemChanged, &view, [&view, id, list](QTreeWidgetItem *item) {
            view.Deliver(id, [&](ui::Dialog &d) {
                // Losing the current item is reported as row -1.
                d.UserSelectedRow(id, item ? list->indexOfTopLevelItem(item) : -1);
            });
        });
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, &view,
        [&view, id] { view.Deliver(id, [id](ui::Dialog &d) { d.UserDoubleClicked(id); }); });
}

void SyncListView(const ui::Control &control, QWidget *widget, const DialogUnits &units)
{
    const ui::ControlState &s = control.state;
    auto *list = static_cast<QTreeWidget *>(widget);
    // Rows, columns and widths are rebuilt from scratch on every sync.
    list->clear();
    QStringList titles;
    for (const ui::ListColumn &column : s.columns)
        titles << QString::fromStdString(column.title);
    // At least one column is kept, so an empty columns list still gives a single untitled column
    // for the row text.
    list->setColumnCount(static_cast<int>(std::max<size_t>(1, s.columns.size())));
    list->setHeaderLabels(titles);
    for (size_t i = 0; i < s.columns.size(); ++i)
        list->setColumnWidth(static_cast<int>(i), units.X(s.columns[i].width));
    const bool checks = control.tmpl.style & ui::style::kCheckBoxes;
    for (const ui::ListRow &row : s.rows) {
        auto *item = new QTreeWidgetItem(list);
        for (size_t i = 0; i < row.cells.size(); ++i)
            item->setText(static_cast<int>(i), QString::fromStdString(row.cells[i]));
        if (checks)
            item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
    }
    // A selection of -1 or past the last row leaves no current item.
    if (s.selection >= 0 && s.selection < list->topLevelItemCount())
        list->setCurrentItem(list->topLevelItem(s.selection));
}

QWidget *CreateTreeView(DialogWidget &view, const ui::Control &)
{
    auto *tree = new QTreeWidget(&view);
    tree->setHeaderHidden(true);
    return tree;
}

void ConnectTreeView(DialogWidget &view, const ui::Control &control, QWidget *widget)
{
    const int id = control.tmpl.id;
    auto *tree = static_cast<QTreeWidget *>(widget);
    QObject::connect(
        tree, &QTreeWidget::currentItemChanged, &view, [&view, id](QTreeWidgetItem *item) {
            // No current item is reported as handle 0.
            int handle = item ? item->data(0, kHandleRole).toInt() : 0;
            view.Deliver(id, [&](ui::Dialog &d) { d.UserSelectedTreeItem(id, handle); });
        });
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, &view,
        [&view, id] { view.Deliver(id, [id](ui::Dialog &d) { d.UserDoubleClicked(id); }); });
}

void SyncTreeView(const ui::Control &control, QWidget *widget, const DialogUnits &)
{
    const ui::ControlState &s = control.state;
    auto *tree = static_cast<QTreeWidget *>(widget);
    tree->clear();
    // Maps each handle to its item. A parent must appear earlier in s.tree to be found; otherwise
    // the item becomes top-level. For {1, parent 0} then {2, parent 1}, item 2 nests under 1, but
    // in reverse order both are top-level. A repeated handle keeps only the later item in the map.
    std::map<int, QTreeWidgetItem *> items;
    for (const ui::TreeItem &t : s.tree) {
        auto parent = items.find(t.parent);
        auto *item = parent == items.end() ? new QTreeWidgetItem(tree)
                                           : new QTreeWidgetItem(parent->second);
        item->setText(0, QString::fromStdString(t.text));
        item->setData(0, kHandleRole, t.handle);
        items[t.handle] = item;
    }
    // Expansion is set in a second pass, once every item and its children exist.
    for (const ui::TreeItem &t : s.tree)
        items[t.handle]->setExpanded(t.expanded);
    // The selection is a handle, not a row; an unknown handle leaves nothing current.
    if (auto it = items.find(s.selection); it != items.end())
        tree->setCurrentItem(it->second);
}

// --- progress bar, picture, rich text -------------------------------------------------

QWidget *CreateProgress(DialogWidget &view, const ui::Control &control)
{
    auto *bar = new QProgressBar(&view);
    bar->setOrientation(Vertical(control) ? Qt::Vertical : Qt::Horizontal);
    // Shows only the bar, with no percentage text.
    bar->setTextVisible(false);
    return bar;
}

void SyncProgress(const ui::Control &control, QWidget *widget, const DialogUnits &)
{
    auto *bar = static_cast<QProgressBar *>(widget);
    // Unlike the slider, the limits are passed as given, without sorting.
    bar->setRange(control.state.minimum, control.state.maximum);
    bar->setValue(control.state.position);
}

QWidget *CreatePicture(DialogWidget &view, const ui::Control &)
{
    return new QLabel(&view);
}

void SyncPicture(const ui::Control &control, QWidget *widget, const DialogUnits &units)
{
    // Pictures keep their shape where the font stretches one way more than the other.
    const ui::Rect &r = control.tmpl.rect;
    // Fits the template size into the screen rectangle with the aspect ratio kept: 20×20 into
    // 25×26 gives 25×25.
    const QSize size
        = QSize(r.width, r.height).scaled(units.ToScreen(r).size(), Qt::KeepAspectRatio);
    static_cast<QLabel *>(widget)->setPixmap(Picture(control.state.picture, size));
}

QWidget *CreateRichText(DialogWidget &view, const ui::Control &control)
{
    auto *text = new QTextEdit(&view);
    // Read-only comes from the template only; SyncRichText never changes it.
    text->setReadOnly(control.tmpl.style & ui::style::kReadOnly);
    return text;
}

void SyncRichText(const ui::Control &control, QWidget *widget, const DialogUnits &)
{
    auto *text = static_cast<QTextEdit *>(widget);
    // Only plain text is compared and set; the text is replaced only when it differs.
    if (text->toPlainText().toStdString() != control.state.text)
        text->setPlainText(QString::fromStdString(control.state.text));
}

// --- custom ---------------------------------------------------------------------------

QWidget *CreateCustom(DialogWidget &view, const ui::Control &control)
{
    // A registered factory for the custom class wins. If it is missing or returns null, a child
    // dialog gets a nested DialogWidget, and anything else gets an empty QFrame.
    if (const CustomWidgetFactory *factory = FindCustomWidget(control.tmpl.customClass))
        if (QWidget *widget = (*factory)(*view.Model(), control, &view))
            return widget;
    if (control.state.child)
        return new DialogWidget(*control.state.child, &view);
    return new QFrame(&view);
}

void SyncCustom(const ui::Control &control, QWidget *widget, const DialogUnits &)
{
    // Only widgets that implement CustomWidget follow the model; others are left as they are.
    if (auto *custom = dynamic_cast<CustomWidget *>(widget))
        custom->SyncFromModel(control);
}

// In the order of ui::ControlKind; the check below keeps it so.
constexpr std::array kHandlers {
    ControlKindHandler {ControlKind::Static, CreateStatic, ConnectNothing, SyncStatic},
    ControlKindHandler {ControlKind::GroupBox, CreateGroupBox, ConnectNothing, SyncGroupBox},
    ControlKindHandler {ControlKind::PushButton, CreatePushButton, ConnectButton, SyncButton},
    ControlKindHandler {ControlKind::CheckBox, CreateCheckBox, ConnectButton, SyncButton},
    ControlKindHandler {ControlKind::RadioButton, CreateRadioButton, ConnectButton, SyncButton},
    ControlKindHandler {ControlKind::Edit, CreateEdit, ConnectEdit, SyncEdit},
    ControlKindHandler {ControlKind::Spin, CreateSpin, ConnectSpin, SyncNothing},
    ControlKindHandler {ControlKind::Slider, CreateSlider, ConnectSlider, SyncSlider},
    ControlKindHandler {
        ControlKind::DropDownList, CreateDropDownList, ConnectDropDownList, SyncDropDownList},
    ControlKindHandler {ControlKind::ListBox, CreateListBox, ConnectListBox, SyncListBox},
    ControlKindHandler {ControlKind::ListView, CreateListView, ConnectListView, SyncListView},
    ControlKindHandler {ControlKind::TreeView, CreateTreeView, ConnectTreeView, SyncTreeView},
    ControlKindHandler {ControlKind::Progress, CreateProgress, ConnectNothing, SyncProgress},
    ControlKindHandler {ControlKind::Picture, CreatePicture, ConnectNothing, SyncPicture},
    ControlKindHandler {ControlKind::RichText, CreateRichText, ConnectNothing, SyncRichText},
    ControlKindHandler {ControlKind::Custom, CreateCustom, ConnectNothing, SyncCustom},
};

// Each row's kind must equal its index, and the row count must be Custom's value plus one.
// Swapping two rows or leaving one out fails the static_assert below.
constexpr bool EveryKindInItsRow()
{
    for (size_t i = 0; i < kHandlers.size(); ++i)
        if (static_cast<size_t>(kHandlers[i].kind) != i)
            return false;
    return kHandlers.size() == static_cast<size_t>(ControlKind::Custom) + 1;
}
static_assert(EveryKindInItsRow(), "one handler per control kind, in the kinds' order");

} // namespace

const ControlKindHandler &HandlerOf(ui::ControlKind kind)
{
    // No range check: kind must be one of the enum's values.
    return kHandlers[static_cast<size_t>(kind)];
}

} // namespace camvoy::qt
