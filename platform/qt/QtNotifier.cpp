#include "platform/qt/QtNotifier.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace platform_qt {

namespace {

struct AnswerButton
{
    platform::Answer answer;
    const char* caption;
    QMessageBox::ButtonRole role;
};

constexpr AnswerButton kOk{platform::Answer::Ok, "OK", QMessageBox::AcceptRole};
constexpr AnswerButton kYes{platform::Answer::Yes, "Ano", QMessageBox::YesRole};
constexpr AnswerButton kNo{platform::Answer::No, "Ne", QMessageBox::NoRole};
constexpr AnswerButton kCancel{platform::Answer::Cancel, "Storno", QMessageBox::RejectRole};

/// Shows a modal box with the buttons in order and answers the button pressed; closing the box answers the
/// escape button (the last one).
platform::Answer ShowBox(QMessageBox::Icon icon, const std::string& text, const std::string& caption,
                         const std::vector<AnswerButton>& buttons, platform::Answer defaultAnswer)
{
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(icon);
    box.setObjectName("MessageBox");
    box.setText(QString::fromStdString(text));
    box.setWindowTitle(caption.empty() ? QGuiApplication::applicationDisplayName() : QString::fromStdString(caption));
    std::vector<std::pair<QAbstractButton*, platform::Answer>> answers;
    for (const AnswerButton& choice : buttons)
    {
        QPushButton* button = box.addButton(QString::fromUtf8(choice.caption), choice.role);
        button->setObjectName(QString::fromUtf8(choice.caption));
        answers.emplace_back(button, choice.answer);
        if (choice.answer == defaultAnswer)
            box.setDefaultButton(button);
    }
    box.setEscapeButton(answers.back().first);
    box.exec();
    for (const auto& [button, answer] : answers)
        if (box.clickedButton() == button)
            return answer;
    return answers.back().second;
}

} // namespace

void QtNotifier::DoShowInformation(const std::string& text, const std::string& caption)
{
    ShowBox(QMessageBox::Information, text, caption, {kOk}, platform::Answer::Ok);
}

void QtNotifier::DoShowWarning(const std::string& text, const std::string& caption)
{
    ShowBox(QMessageBox::Warning, text, caption, {kOk}, platform::Answer::Ok);
}

void QtNotifier::DoShowError(const std::string& text, const std::string& caption)
{
    ShowBox(QMessageBox::Critical, text, caption, {kOk}, platform::Answer::Ok);
}

platform::Answer QtNotifier::DoAskYesNo(const std::string& text, const std::string& caption,
                                        platform::Answer defaultAnswer)
{
    return ShowBox(QMessageBox::Question, text, caption, {kYes, kNo}, defaultAnswer);
}

platform::Answer QtNotifier::DoAskYesNoCancel(const std::string& text, const std::string& caption,
                                              platform::Answer defaultAnswer)
{
    return ShowBox(QMessageBox::Question, text, caption, {kYes, kNo, kCancel}, defaultAnswer);
}

void QtNotifier::DoBeep()
{
    QApplication::beep();
}

} // namespace platform_qt
