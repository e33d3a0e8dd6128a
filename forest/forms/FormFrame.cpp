#include "forest/forms/FormFrame.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace forest_forms {

void UseDialogBorder(QWidget& form)
{
    form.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                        Qt::MSWindowsFixedSizeDialogHint);
}

void CentreOnScreen(QWidget& form, std::optional<int> left)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 0, 0);
    const QSize size = form.frameSize();
    const int x = left ? *left : area.x() + (area.width() - size.width()) / 2;
    const int y = area.y() + (area.height() - size.height()) / 2;
    // Moving marks the position as chosen, so a dialog is not centred over its parent again when it shows.
    form.move(x, y);
}

} // namespace forest_forms
