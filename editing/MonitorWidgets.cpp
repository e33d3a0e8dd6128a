#include "editing/MonitorWidgets.h"

#include <QLabel>

namespace editing {

QFont MonitorFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QLabel* NewMonitorLabel(QWidget* parent, const char* name, int x, int y, int width, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(MonitorFont());
    label->move(x, y);
    if (width > 0)
        label->resize(width, label->sizeHint().height());
    else
        label->adjustSize();
    return label;
}

} // namespace editing
