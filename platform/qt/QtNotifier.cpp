#include "platform/qt/QtNotifier.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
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

/// Without a window system nobody sees a box: an unattended run that stops on one must say why.
bool WithoutWindowSystem()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

const char* KindOf(QMessageBox::Icon icon)
{
    switch (icon)
    {
    case QMessageBox::Question:
        return "Otázka";
    case QMessageBox::Warning:
        return "Varování";
    case QMessageBox::Critical:
        return "Chyba";
    default:
        return "Informace";
    }
}

/// A line that is already waiting on standard input, without the line end; none when nothing waits. Read byte by
/// byte, so that the next line stays for the next box.
std::optional<std::string> WaitingInputLine()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, 0) != 1 || (input.revents & POLLIN) == 0)
        return std::nullopt;
    std::string line;
    char byte = 0;
    if (::read(STDIN_FILENO, &byte, 1) != 1)
        return std::nullopt; // an input at its end (/dev/null) holds no answer
    while (byte != '\n')
    {
        line += byte;
        if (::read(STDIN_FILENO, &byte, 1) != 1)
            break;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

/// The answer of the button whose caption the line names (ignoring case); the default answer for any other line.
platform::Answer AnswerOfLine(const std::string& line, const std::vector<AnswerButton>& buttons,
                              platform::Answer defaultAnswer)
{
    for (const AnswerButton& choice : buttons)
        if (QString::fromStdString(line).trimmed().compare(QString::fromUtf8(choice.caption), Qt::CaseInsensitive) ==
            0)
            return choice.answer;
    return defaultAnswer;
}

/// Whether the line names a button of a question ("Ano", "Ne", "Storno").
bool AnswersAQuestion(const std::string& line)
{
    const std::vector<AnswerButton> question{kYes, kNo, kCancel};
    for (const AnswerButton& choice : question)
        if (QString::fromStdString(line).trimmed().compare(QString::fromUtf8(choice.caption), Qt::CaseInsensitive) ==
            0)
            return true;
    return false;
}

/// Without a window system the box is written to standard error, and a line waiting on standard input (or the one
/// an earlier box left, `held`) answers it in place of a click. A box with only OK has one answer: a line meant for
/// a question is left in `held` for the next question, so a message shown in between (an import's error) does not
/// take the answer a later question was given.
std::optional<platform::Answer> UnattendedAnswer(QMessageBox::Icon icon, const std::string& text,
                                                const std::vector<AnswerButton>& buttons, platform::Answer defaultAnswer,
                                                std::optional<std::string>& held)
{
    if (!WithoutWindowSystem())
        return std::nullopt;
    std::string choices;
    for (const AnswerButton& choice : buttons)
        choices += std::string(choices.empty() ? "" : "/") + choice.caption;
    std::fprintf(stderr, "%s: %s [%s]\n", KindOf(icon), text.c_str(), choices.c_str());
    std::fflush(stderr);
    std::optional<std::string> line = held ? std::exchange(held, std::nullopt) : WaitingInputLine();
    if (!line)
        return std::nullopt;
    if (buttons.size() == 1 && AnswersAQuestion(*line))
    {
        held = std::move(line);
        return buttons.front().answer;
    }
    return AnswerOfLine(*line, buttons, defaultAnswer);
}

/// The window a box belongs over: the dialog or window the user works in, else the program's main window (a
/// question asked while no window of the program is active, at the start or from a script). A box without a
/// parent would open wherever the window system puts a new window, far from what asked.
QWidget* AskingWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    QWidget* largest = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && !window->isMinimized() && window->windowType() == Qt::Window &&
            (!largest || window->width() * window->height() > largest->width() * largest->height()))
            largest = window;
    return largest;
}

/// The box's title: the program's name, after the caller's caption when it gives one ("Porostní mapa – Ryx").
QString BoxTitle(const std::string& caption)
{
    const QString program = QGuiApplication::applicationDisplayName();
    const QString own = QString::fromStdString(caption).trimmed();
    if (own.isEmpty())
        return program;
    if (program.isEmpty() || own == program)
        return own;
    return own + QStringLiteral(" – ") + program;
}

/// Shows a modal box with the buttons in order over the window that asked, and answers the button pressed; Enter
/// presses the default answer's button, Escape and closing the box the last one. Its text is read-only, wraps and
/// can be selected and copied for a fault report. Without a window system a line on standard input answers it
/// (UnattendedAnswer).
platform::Answer ShowBox(QMessageBox::Icon icon, const std::string& text, const std::string& caption,
                         const std::vector<AnswerButton>& buttons, platform::Answer defaultAnswer,
                         std::optional<std::string>& held)
{
    if (const std::optional<platform::Answer> answer = UnattendedAnswer(icon, text, buttons, defaultAnswer, held))
        return *answer;
    QMessageBox box(AskingWindow());
    box.setIcon(icon);
    box.setObjectName("MessageBox");
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.setWindowTitle(BoxTitle(caption));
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
    ShowBox(QMessageBox::Information, text, caption, {kOk}, platform::Answer::Ok, m_heldLine);
}

void QtNotifier::DoShowWarning(const std::string& text, const std::string& caption)
{
    ShowBox(QMessageBox::Warning, text, caption, {kOk}, platform::Answer::Ok, m_heldLine);
}

void QtNotifier::DoShowError(const std::string& text, const std::string& caption)
{
    ShowBox(QMessageBox::Critical, text, caption, {kOk}, platform::Answer::Ok, m_heldLine);
}

platform::Answer QtNotifier::DoAskYesNo(const std::string& text, const std::string& caption,
                                        platform::Answer defaultAnswer)
{
    return ShowBox(QMessageBox::Question, text, caption, {kYes, kNo}, defaultAnswer, m_heldLine);
}

platform::Answer QtNotifier::DoAskYesNoCancel(const std::string& text, const std::string& caption,
                                              platform::Answer defaultAnswer)
{
    return ShowBox(QMessageBox::Question, text, caption, {kYes, kNo, kCancel}, defaultAnswer, m_heldLine);
}

void QtNotifier::DoBeep()
{
    QApplication::beep();
}

std::optional<platform::Answer> QtNotifier::AnswerUnattended(const std::string& text, bool withCancel,
                                                             platform::Answer defaultAnswer)
{
    return withCancel ? UnattendedAnswer(QMessageBox::Question, text, {kYes, kNo, kCancel}, defaultAnswer, m_heldLine)
                      : UnattendedAnswer(QMessageBox::Question, text, {kYes, kNo}, defaultAnswer, m_heldLine);
}

std::optional<std::size_t> QtNotifier::ChooseUnattended(const std::string& text,
                                                        const std::vector<std::string>& captions,
                                                        std::size_t defaultChoice)
{
    if (!WithoutWindowSystem() || captions.empty())
        return std::nullopt;
    std::string choices;
    for (const std::string& caption : captions)
        choices += (choices.empty() ? "" : "/") + caption;
    std::fprintf(stderr, "%s: %s [%s]\n", KindOf(QMessageBox::Question), text.c_str(), choices.c_str());
    std::fflush(stderr);
    const std::optional<std::string> line = m_heldLine ? std::exchange(m_heldLine, std::nullopt) : WaitingInputLine();
    if (!line)
        return std::nullopt;
    for (std::size_t i = 0; i < captions.size(); ++i)
        if (QString::fromStdString(*line).trimmed().compare(QString::fromStdString(captions[i]), Qt::CaseInsensitive) ==
            0)
            return i;
    return std::min(defaultChoice, captions.size() - 1);
}

std::optional<QtNotifier::Entry> QtNotifier::EnterUnattended(const std::string& text,
                                                             const std::vector<std::string>& offered)
{
    if (!WithoutWindowSystem())
        return std::nullopt;
    std::fprintf(stderr, "Zadání: %s [Aplikuj/Storno]\n", text.c_str());
    std::fflush(stderr);
    std::optional<std::string> line = m_heldLine ? std::exchange(m_heldLine, std::nullopt) : WaitingInputLine();
    if (!line)
        return std::nullopt;
    Entry entry;
    if (QString::fromStdString(*line).trimmed().compare(QString::fromUtf8(kCancel.caption), Qt::CaseInsensitive) == 0)
        return entry;
    entry.applied = true;
    entry.texts = offered;
    for (std::size_t i = 0; i < entry.texts.size() && line; ++i)
    {
        entry.texts[i] = *line;
        if (i + 1 < entry.texts.size())
            line = WaitingInputLine();
    }
    return entry;
}

} // namespace platform_qt
