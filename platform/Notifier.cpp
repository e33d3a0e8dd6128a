/*
 * Writes each notice or question to standard error as one tagged line and returns at once, without
 * waiting for input. Questions are answered from the caller's default, narrowed to the answers
 * that kind of question allows.
 */
#include "platform/Notifier.h"

#include <cstdio>

namespace platform {

namespace {

void WriteLine(const char* kind, const std::string& text, const std::string& caption)
{
    if (caption.empty())
        std::fprintf(stderr, "[%s] %s\n", kind, text.c_str());
    else
        std::fprintf(stderr, "[%s] %s: %s\n", kind, caption.c_str(), text.c_str());
}

} // namespace

void HeadlessNotifier::DoShowInformation(const std::string& text, const std::string& caption)
{
    WriteLine("information", text, caption);
}

void HeadlessNotifier::DoShowWarning(const std::string& text, const std::string& caption)
{
    WriteLine("warning", text, caption);
}

void HeadlessNotifier::DoShowError(const std::string& text, const std::string& caption)
{
    WriteLine("error", text, caption);
}

Answer HeadlessNotifier::DoAskYesNo(const std::string& text, const std::string& caption, Answer defaultAnswer)
{
    WriteLine("question", text, caption);
    // A default of Ok or Cancel does not fit this question and becomes No.
    return defaultAnswer == Answer::Yes ? Answer::Yes : Answer::No;
}

Answer HeadlessNotifier::DoAskYesNoCancel(const std::string& text, const std::string& caption, Answer defaultAnswer)
{
    WriteLine("question", text, caption);
    // Ok is the one value outside the three allowed answers, so it turns into Cancel.
    return defaultAnswer == Answer::Ok ? Answer::Cancel : defaultAnswer;
}

void HeadlessNotifier::DoBeep()
{
    std::fputc('\a', stderr);
}

const char* AnswerName(Answer answer)
{
    switch (answer)
    {
    case Answer::Ok:
        return "Ok";
    case Answer::Yes:
        return "Yes";
    case Answer::No:
        return "No";
    case Answer::Cancel:
        return "Cancel";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

} // namespace platform
