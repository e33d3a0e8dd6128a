#pragma once

#include <QFont>

class QLabel;
class QWidget;
class TMevraFrame;

namespace editing {

/// The sans font of the monitors' labels: metric-compatible with the one the panels were laid out for, so texts
/// keep their widths.
QFont MonitorFont();

/// A label of the monitor fonts at (x, y), `width` wide (its text's width when 0), showing `text`.
QLabel* NewMonitorLabel(QWidget* parent, const char* name, int x, int y, int width, const QString& text);

/// A monitor of a graphic window's "MONITORS" sees the window's messages but sits in no bar: on its first message
/// its panel goes to the right end of the window's status bar, and a monitor without a device takes the window's.
void DockInWindow(TMevraFrame& monitor);

} // namespace editing
