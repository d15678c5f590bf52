// The value control as the operator sees it: a row per mode on a page, typed values confirmed
// with Enter, and a picture of the rows in the build tree.
#include "qt_environment.h"

#include "dialog_widget.h"
#include "qt_host.h"

#include "controls/value_control.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace camvoy::qt {
namespace {

using controls::CValueControl;

class RowsPage : public ui::Dialog {
public:
    explicit RowsPage(ui::Host &host)
        : ui::Dialog(host, 600, "Value controls", 420, 110)
    {
        AddControl({10, ui::ControlKind::Static, "Gain", {10, 10, 400, 24}, 0, 0, {}});
        AddControl({11, ui::ControlKind::Static, "Exposure|ms", {10, 44, 400, 24}, 0, 0, {}});
        AddControl({12, ui::ControlKind::Static, "Offset|LSB", {10, 78, 400, 24}, 0, 0, {}});
    }
    void OnNotify(int id, int code) override
    {
        if (code == ui::notify::kValueChanged)
            notified.push_back(id);
    }
    std::vector<int> notified;
};

TEST(ValueControlRender, ThreeModesInARowAndEnterConfirms)
{
    QtHost host;
    RowsPage page(host);
    CValueControl plain(host), scaled(host), formula(host);
    ASSERT_TRUE(plain.Create(10, page));
    ASSERT_TRUE(scaled.Create(11, page));
    ASSERT_TRUE(formula.Create(12, page));
    plain.SetRange(0, 255);
    plain.SetValue(128);
    scaled.SetScaledRange(0, 1023, 0.0f, 10.0f);
    scaled.SetValue(512);
    formula.SetFormulaRange(0, 1023, "reg/2", "ctrl*2");
    formula.SetValue(301);
    formula.SetSliderColor({255, 255, 255});
    formula.SetSliderBackColor({120, 180, 255});
    page.notified.clear();

    DialogWidget widget(page);
    widget.resize(page.Width(), page.Height());
    widget.show();

    auto edits = widget.findChildren<QLineEdit *>();
    ASSERT_EQ(edits.size(), 3);
    std::vector<std::string> shown;
    for (QLineEdit *edit : edits)
        shown.push_back(edit->text().toStdString());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string> {"128", "150.5", "5.0"}));

    // Typing into the formula row and pressing Enter sets the register and notifies once.
    QLineEdit *formulaEdit = nullptr;
    for (QLineEdit *edit : edits)
        if (edit->text() == "150.5")
            formulaEdit = edit;
    ASSERT_NE(formulaEdit, nullptr);
    formulaEdit->setFocus();
    formulaEdit->selectAll();
    QTest::keyClicks(formulaEdit, "3.3");
    QTest::keyClick(formulaEdit, Qt::Key_Return);
    EXPECT_EQ(formula.GetValue(), 7);
    EXPECT_EQ(page.notified, std::vector<int> {12});
    EXPECT_EQ(formulaEdit->text().toStdString(), "3.5");

    testing::SavePng(widget, "value_controls");
}

TEST(ValueControlRender, ControlsMadeOnAShownPageAllAppear)
{
    // The family pages make their value controls when first shown, with the widget already
    // following the page: the last one made is as visible as the others.
    QtHost host;
    RowsPage page(host);
    DialogWidget widget(page);
    widget.resize(page.Width(), page.Height());
    widget.show();
    CValueControl first(host), last(host);
    ASSERT_TRUE(first.Create(10, page));
    ASSERT_TRUE(last.Create(12, page));
    last.SetRange(0, 255);
    last.SetValue(77);

    for (int id : {10, 12}) {
        auto *row = qobject_cast<DialogWidget *>(widget.WidgetOf(id));
        ASSERT_NE(row, nullptr) << id;
        EXPECT_TRUE(row->isVisible()) << id;
    }
    auto *edit = qobject_cast<QLineEdit *>(
        qobject_cast<DialogWidget *>(widget.WidgetOf(12))->WidgetOf(CValueControl::kIdEdit));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "77");
}

} // namespace
} // namespace camvoy::qt
