#include "sheet_widget.h"

#include "dialog_widget.h"

namespace camvoy::qt {

PropertySheetWidget::PropertySheetWidget(ui::PropertySheet &sheet, QWidget *parent)
    : QTabWidget(parent)
    , sheet_(sheet)
{
    sheet_.SetObserver(this);
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (syncing_ || index < 0)
            return;
        // A page may refuse to be left: show the page that is really active.
        sheet_.SetActivePage(index);
        ActivePageChanged();
    });
    PagesChanged();
}

PropertySheetWidget::~PropertySheetWidget()
{
    sheet_.SetObserver(nullptr);
}

DialogWidget *PropertySheetWidget::PageWidget(const ui::Page &page) const
{
    auto it = pages_.find(&page);
    return it == pages_.end() ? nullptr : it->second;
}

void PropertySheetWidget::PagesChanged()
{
    syncing_ = true;
    std::map<const ui::Page *, DialogWidget *> kept;
    while (count() > 0)
        removeTab(0);
    for (int i = 0; i < sheet_.PageCount(); ++i) {
        ui::Page *page = sheet_.GetPage(i);
        DialogWidget *widget = PageWidget(*page);
        if (!widget)
            widget = new DialogWidget(*page);
        kept[page] = widget;
        // A page caption is plain text ("Gain & Offset"); Qt would read "&" as a mnemonic.
        addTab(widget, QString::fromStdString(page->Caption()).replace('&', "&&"));
    }
    // Pages that left the sheet: their widgets go once the current event is over.
    for (auto &[page, widget] : pages_)
        if (!kept.contains(page)) {
            widget->Detach();
            widget->deleteLater();
        }
    pages_ = std::move(kept);
    syncing_ = false;
    ActivePageChanged();
}

void PropertySheetWidget::ActivePageChanged()
{
    syncing_ = true;
    setCurrentIndex(sheet_.ActiveIndex());
    syncing_ = false;
}

} // namespace camvoy::qt
