#include "mapdoc/sheets/TMSCInterpret.h"

#include "graphics/TText.h"
#include "kernel/CaughtError.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/StringHelpers.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringListElement.h"
#include "kernel/TextFileLines.h"
#include "kernel/ValueText.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
#include <exception>

namespace {

/// Writes a line's value into the property; a value the property refuses raises, so that the line is reported with
/// its number like any other failing line. Nothing happens without such a property.
void WriteLineValue(TElement* target, const std::string& property, const std::string& text)
{
    const int index = GetPropIndex(target, property);
    if (index < 0)
        return;
    try
    {
        SetPropByStringOrRaise(target, kernel::PropertiesOf(target->ClassType()).At(index), text);
    }
    catch (const platform::Exception&)
    {
        throw;
    }
    catch (const std::exception& error)
    {
        throw platform::Exception(kernel::SayError(error));
    }
}

constexpr const char* kDelimiters = "().:";
/// The window that asks for the variable texts: the program's shell registers it.
constexpr const char* kVariableTextDialog = "TVarTextDialog";

/// The first token of a text (up to the first delimiter, trimmed) and the delimiter after it (0 for none).
struct Token
{
    std::string text;
    char delimiter = 0;
    std::string rest; ///< what follows the delimiter
};

Token FirstToken(const std::string& text)
{
    const std::size_t at = text.find_first_of(kDelimiters);
    if (at == std::string::npos)
        return {kernel::BezVnejsichMezer(text), 0, {}};
    return {kernel::BezVnejsichMezer(text.substr(0, at)), text[at], text.substr(at + 1)};
}

/// The marks a value's prefixes give.
struct Prefixes
{
    bool question = false;
    bool evaluate = false;
    bool list = false;
};

/// Takes the prefixes "?:", "!:" and "LIST:" off the value, as many as lead it.
Prefixes TakePrefixes(std::string& value)
{
    Prefixes marks;
    for (;;)
    {
        const Token token = FirstToken(value);
        if (token.delimiter != ':')
            return marks;
        const std::string prefix = kernel::AsciiUpperCase(token.text);
        if (prefix == "?")
            marks.question = true;
        else if (prefix == "!")
            marks.evaluate = true;
        else if (prefix == "LIST")
            marks.list = true;
        else
            return marks;
        value = kernel::BezVnejsichMezer(token.rest);
    }
}

/// The text of a variable text without its "?:" prefix; false when the text is no variable one.
bool VariableText(const std::string& text, std::string& rest)
{
    const Token token = FirstToken(text);
    if (token.text != "?" || token.delimiter != ':')
        return false;
    rest = token.rest;
    return true;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMSCInterpret, TTool);

// --- The line script ---

void TMSCInterpret::Create(const std::string& fileName)
{
    TTool::Create();
    SetName(fileName);
}

void TMSCInterpret::DoIt()
{
    TElement* input = GetInput();
    if (!input)
        return;
    SetOutput(input);
    try
    {
        const std::string fileName = GetName();
        if (!platform::FileExists(fileName))
            return;
        const std::optional<std::vector<std::string>> lines = kernel::ReadTextFileLines(fileName);
        if (lines && !lines->empty())
            RunLines(*lines);
    }
    catch (...)
    {
        // A script that breaks off leaves the sheet as far as it got; the protocol says where it broke.
        kernel::ProtocolCaughtError("Skript mapového listu " + GetName() + " nedoběhl", this);
    }
}

void TMSCInterpret::Report(int number, const std::string& detail)
{
    platform::Notify().ShowInformation("Čtení souboru " + GetName() + "\rChyba na řádku " + std::to_string(number) +
                                       ": " + detail);
}

void TMSCInterpret::RunLines(const std::vector<std::string>& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const int number = static_cast<int>(i) + 1;
        try
        {
            RunLine(lines[i], number);
        }
        catch (const platform::Exception& error)
        {
            Report(number, kernel::SayError(error));
        }
    }
}

void TMSCInterpret::RunLine(const std::string& line, int number)
{
    TElement* input = GetInput();
    if (!input)
        return;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos)
    {
        if (kernel::AsciiUpperCase(kernel::BezVnejsichMezer(line)) == "QUERYTEXTDLG")
            QueryTexts();
        return;
    }
    const std::string name = kernel::BezVnejsichMezer(line.substr(0, equals));
    std::string value = kernel::BezVnejsichMezer(line.substr(equals + 1));
    const Prefixes marks = TakePrefixes(value);

    TElement* target = input;
    std::string property = name;
    const Token object = FirstToken(name);
    if (object.delimiter == '.')
    {
        auto* entity = dynamic_cast<TEntity*>(input);
        target = entity ? entity->FindElementName(object.text) : nullptr;
        if (!target)
        {
            Report(number, "neznámý objekt (" + object.text + ")");
            return;
        }
        property = kernel::BezVnejsichMezer(object.rest);
    }
    else if (GetPropIndex(input, name) < 0)
    {
        // No property of that name: the line runs a tool of that class on the element the value designates.
        TElement* element = input->ExecuteCommandLineToElement(value);
        if (!element)
            Report(number, "neznámý objekt (" + value + ")");
        else if (!CreateAndExecuteTool(name, element))
            Report(number, "neznámá vlastnost (" + name + ")");
        return;
    }

    if (!marks.evaluate)
    {
        std::string text = kernel::TakeFromApos(value);
        if (marks.question)
            text = "?:" + text;
        WriteLineValue(target, property, text);
        return;
    }
    if (marks.list)
    {
        kernel::ElementPtr<TStringListElement> list = kernel::MakeElement<TStringListElement>();
        for (const std::string& item : input->ExecuteCommandLineToList(value))
            list->AddString(item);
        if (SetObjectPropByName(target, property, list.get()))
            list.release(); // the property's owner took it
        return;
    }
    std::string text = input->ExecuteCommandLine(value);
    if (marks.question)
        text = "?:" + text;
    WriteLineValue(target, property, text);
}

void TMSCInterpret::QueryTexts()
{
    auto* input = dynamic_cast<TEntity*>(GetInput());
    if (!input)
        return;
    kernel::ElementPtr<TEntity> texts = kernel::MakeElement<TEntity>();
    for (int i = 0; i < input->ElementsCount(); ++i)
    {
        auto* text = dynamic_cast<TText*>(input->Get(i));
        std::string rest;
        if (!text || !VariableText(text->GetText(), rest))
            continue;
        text->SetText(rest);
        texts->AddElement(text);
    }
    // The dialog is a window of the program's shell, which lies above the map sheets: it is found by its name.
    if (texts->ElementsCount() > 0)
    {
        if (GetMevraClass(kVariableTextDialog))
            CreateAndExecuteTool(kVariableTextDialog, texts.get());
        else
            PostTextMsg(tm_Protocol, "Skript " + GetName() + ": dialog proměnných textů není k dispozici");
    }
    // The texts stay the input's: the temporary list lets go of them before it goes.
    while (texts->ElementsCount() > 0)
        texts->RemoveElementIndex(texts->ElementsCount() - 1);
}
