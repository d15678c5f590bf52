// The QApplication of the Qt tests, created when the tests run (never while they are only
// listed), and the folder the rendered pictures go to.
#pragma once

#include <QString>
#include <QWidget>

namespace camvoy::qt::testing {

// Saves a picture of the widget as <build>/test-output/pictures/<name>.png; returns the path.
QString SavePng(QWidget &widget, const QString &name);

// Processes events until the condition holds or a generous bound passes.
bool WaitFor(const std::function<bool()> &condition);

} // namespace camvoy::qt::testing
