// A property sheet as tabs, one rendered page per tab.
#pragma once

#include "camvoy/ui/property_sheet.h"

#include <QTabWidget>

#include <map>

namespace camvoy::qt {

class DialogWidget;

class PropertySheetWidget : public QTabWidget, public ui::SheetObserver {
    Q_OBJECT
public:
    explicit PropertySheetWidget(ui::PropertySheet &sheet, QWidget *parent = nullptr);
    ~PropertySheetWidget() override;

    DialogWidget *PageWidget(const ui::Page &page) const;

    void PagesChanged() override;
    void ActivePageChanged() override;

private:
    ui::PropertySheet &sheet_;
    // Keeps each page's widget so PagesChanged can reuse the widgets of pages still in the sheet.
    std::map<const ui::Page *, DialogWidget *> pages_;
    // Set while tabs are rebuilt or the index is set from the model, so currentChanged does not
    // call back into the sheet.
    bool syncing_ = false;
};

} // namespace camvoy::qt
