/*
 * Builds the scale dialog in code and ties F1 to a help topic that follows the focus. The dialog
 * is the Qt parent of its widgets and deletes them with itself. The buttons only end the dialog
 * with a result; the text in Combo is not checked here.
 */
#include "shell/Tf_SetScale.h"

#include "mapdoc/output/PrintServices.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kFormClassName = "Tf_SetScale";

} // namespace

Tf_SetScale::Tf_SetScale(QWidget* parent) : QDialog(parent)
{
    setObjectName("f_SetScale");
    setWindowTitle(QString::fromUtf8("Nastavení měřítka"));
    auto* layout = new QVBoxLayout(this);
    Combo = new QComboBox(this);
    // Object names become the end of the help topic, so renaming a control changes the topic F1
    // opens.
    Combo->setObjectName("Combo");
    Combo->setEditable(true);
    for (const char* item : {"100", "1000", "2500", "5000", "10000", "100000", "1000000", "Zobraz vše"})
        Combo->addItem(QString::fromUtf8(item));
    layout->addWidget(Combo);
    auto* buttons = new QHBoxLayout();
    b_OK = new QPushButton("OK", this);
    b_OK->setObjectName("b_OK");
    b_OK->setDefault(true);
    b_Cancel = new QPushButton(QString::fromUtf8("Storno"), this);
    b_Cancel->setObjectName("b_Cancel");
    buttons->addWidget(b_OK);
    buttons->addWidget(b_Cancel);
    layout->addLayout(buttons);
    connect(b_OK, &QPushButton::clicked, this, [this] { done(1); });
    connect(b_Cancel, &QPushButton::clicked, this, [this] { reject(); });
}

std::string Tf_SetScale::HelpTopic() const
{
    // Typing in the combo gives "Tf_SetScale_Combo"; with no focused widget the result is
    // "Tf_SetScale_f_SetScale".
    const QWidget* focused = focusWidget();
    // The combo's line edit has the focus while the user types: the control is the combo.
    if (focused && focused->parentWidget() == Combo)
        focused = Combo;
    const std::string control = focused ? focused->objectName().toStdString() : objectName().toStdString();
    return std::string(kFormClassName) + "_" + control;
}

void Tf_SetScale::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1)
    {
        mapdoc::OpenHelpTopic(HelpTopic());
        event->accept();
        return;
    }
    // QDialog needs the other keys: it closes on Esc and presses the default button on Enter.
    QDialog::keyPressEvent(event);
}
