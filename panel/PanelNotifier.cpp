/*
 * Turns the notifier's requests into modal Qt message boxes and the pressed button back into the
 * notifier's own answer values. The messages and questions all go through one function that builds
 * and runs the box; two small mappings translate answers to buttons and back. Nothing is kept
 * between calls. The boxes are widgets, so the calls need a running QApplication and belong on its
 * thread.
 */
#include "panel/PanelNotifier.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace panel {

namespace {

QMessageBox::StandardButton ButtonOf(platform::Answer answer)
{
    switch (answer)
    {
    case platform::Answer::Yes:
        return QMessageBox::Yes;
    case platform::Answer::No:
        return QMessageBox::No;
    case platform::Answer::Cancel:
        return QMessageBox::Cancel;
    case platform::Answer::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// `closed` is the answer for a result other than the three buttons, so a question passes its most
// cautious one: No for yes/no, Cancel for yes/no/cancel.
platform::Answer AnswerOf(int button, platform::Answer closed)
{
    switch (button)
    {
    case QMessageBox::Yes:
        return platform::Answer::Yes;
    case QMessageBox::No:
        return platform::Answer::No;
    case QMessageBox::Cancel:
        return platform::Answer::Cancel;
    default:
        return closed;
    }
}

int Show(QMessageBox::Icon icon, const std::string& text, const std::string& caption,
         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    // An empty caption becomes "Informace" whatever the icon. With no active window the parent is
    // null and the box stands alone.
    QMessageBox box(icon, QString::fromStdString(caption.empty() ? "Informace" : caption),
                    QString::fromStdString(text), buttons, QApplication::activeWindow());
    box.setDefaultButton(defaultButton);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // exec runs its own event loop until the box closes, so the panel's timers and queued calls
    // still arrive meanwhile.
    return box.exec();
}

} // namespace

void PanelNotifier::DoShowInformation(const std::string& text, const std::string& caption)
{
    Show(QMessageBox::Information, text, caption, QMessageBox::Ok, QMessageBox::Ok);
}

void PanelNotifier::DoShowWarning(const std::string& text, const std::string& caption)
{
    Show(QMessageBox::Warning, text, caption, QMessageBox::Ok, QMessageBox::Ok);
}

void PanelNotifier::DoShowError(const std::string& text, const std::string& caption)
{
    Show(QMessageBox::Critical, text, caption, QMessageBox::Ok, QMessageBox::Ok);
}

platform::Answer PanelNotifier::DoAskYesNo(const std::string& text, const std::string& caption,
                                           platform::Answer defaultAnswer)
{
    const int button = Show(QMessageBox::Question, text, caption, QMessageBox::Yes | QMessageBox::No,
                            ButtonOf(defaultAnswer));
    return AnswerOf(button, platform::Answer::No);
}

platform::Answer PanelNotifier::DoAskYesNoCancel(const std::string& text, const std::string& caption,
                                                 platform::Answer defaultAnswer)
{
    const int button = Show(QMessageBox::Question, text, caption,
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, ButtonOf(defaultAnswer));
    return AnswerOf(button, platform::Answer::Cancel);
}

void PanelNotifier::DoBeep()
{
    QApplication::beep();
}

} // namespace panel
