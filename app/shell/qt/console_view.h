// A read-only rich-text console that shows each text in the look of its message class.
#pragma once

#include <QTextEdit>

#include <cstdint>
#include <string>

namespace camvoy::qt {

class ConsoleView : public QTextEdit {
    Q_OBJECT
public:
    explicit ConsoleView(QWidget *parent = nullptr);
    // Appends the text and a line break in the style of the class.
    void Append(uint32_t messageClass, const std::string &text);
    // "Lucida Console" when installed, otherwise the system's fixed-pitch font.
    static QString FontFamily();
};

} // namespace camvoy::qt
