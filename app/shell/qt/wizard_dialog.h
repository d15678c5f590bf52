// A property sheet shown modally: as a wizard (Back / Next / Finish / Cancel set by each
// page) or as tabs with OK and Cancel.
#pragma once

#include "camvoy/ui/property_sheet.h"

#include <QDialog>

class QPushButton;
class QStackedWidget;

namespace camvoy::qt {

class PropertySheetWidget;

class SheetDialog : public QDialog, public ui::SheetObserver {
    Q_OBJECT
public:
    explicit SheetDialog(ui::PropertySheet &sheet, QWidget *parent = nullptr);
    ~SheetDialog() override;

    void PagesChanged() override;
    void ActivePageChanged() override;
    void ButtonsChanged() override;
    void SheetEnded(int result) override;

    void reject() override; // Escape and the window's close button ask the page first

private:
    ui::PropertySheet &sheet_;
    QStackedWidget *stack_ = nullptr;
    QPushButton *back_ = nullptr;
    QPushButton *next_ = nullptr;
    QPushButton *finish_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

} // namespace camvoy::qt
