/*
 * Binds key combinations to script texts and fires them on key events. Each short-cut script turns
 * its combination text into a numeric value, and the set compares that value with the one computed
 * from a key event, so differences in spelling do not matter once two texts give the same value.
 * Adding a script by name also makes it the actual one, and the Actual* properties then read and
 * write that script; the name therefore has to be written before them.
 */
#include "shell/TMevraShortCutScripts.h"

#include "kernel/PropInfo.h"
#include "platform/ShortCutText.h"
#include "platform/Text.h"
#include "shell/TFormTool.h"
#include "device/TMevraShiftEvent.h"

namespace {

constexpr kernel::PropInfo kShortCutScriptProperties[] = {
    kernel::Property<&TMevraShortCutScript::GetShortCut, &TMevraShortCutScript::SetShortCut>("ShortCut"),
    kernel::ReadOnly<&TMevraShortCutScript::GetRealShortCut>("RealShortCut"),
    kernel::Property<&TMevraShortCutScript::GetScript, &TMevraShortCutScript::SetScript>("Script"),
    kernel::Property<&TMevraShortCutScript::GetComment, &TMevraShortCutScript::SetComment>("Comment"),
};

constexpr kernel::PropInfo kShortCutScriptsProperties[] = {
    kernel::WriteOnly<&TMevraShortCutScripts::SetNewShortCutScriptName>("NewShortCutScriptName"),
    kernel::Property<&TMevraShortCutScripts::GetActualShortCutScript, &TMevraShortCutScripts::SetActualShortCutScript>(
        "ActualShortCutScript"),
    kernel::Property<&TMevraShortCutScripts::GetActualShortCut, &TMevraShortCutScripts::SetActualShortCut>(
        "ActualShortCut"),
    kernel::Property<&TMevraShortCutScripts::GetActualScript, &TMevraShortCutScripts::SetActualScript>("ActualScript"),
    kernel::Property<&TMevraShortCutScripts::GetActualComment, &TMevraShortCutScripts::SetActualComment>(
        "ActualComment"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMevraShortCutScript, TTool, kShortCutScriptProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevraShortCutScripts, TInterfaceTool, kShortCutScriptsProperties);

// --- One short-cut script ---

std::string TMevraShortCutScript::GetName() const
{
    // The separator is a plain space, so this text does not go back through SetName unchanged:
    // "Ctrl+S | Save" reads as "Ctrl+S Save", which has no bar and would set only the comment.
    return m_shortCut + " " + m_comment;
}

void TMevraShortCutScript::SetName(const std::string& name)
{
    // The first bar splits the name and later ones stay in the comment: "F2 | a | b" gives the
    // short cut "F2" and the comment "a | b".
    const std::size_t bar = name.find('|');
    if (bar == std::string::npos)
    {
        m_comment = std::string(platform::Trim(name, platform::kWhitespace));
        return;
    }
    // Going through SetShortCut keeps the numeric value in step with the text.
    SetShortCut(std::string(platform::Trim(std::string_view(name).substr(0, bar), platform::kWhitespace)));
    m_comment = std::string(platform::Trim(std::string_view(name).substr(bar + 1), platform::kWhitespace));
}

void TMevraShortCutScript::SetShortCut(const std::string& shortCut)
{
    // The text is kept as written, while key, shift and value are derived from it. All four change
    // together here; setting m_shortCut alone would leave the old combination active.
    m_shortCut = shortCut;
    m_value = platform::TextToShortCut(shortCut);
    platform::ShortCutToKey(m_value, m_key, m_shift);
}

std::string TMevraShortCutScript::GetRealShortCut() const
{
    return platform::ShortCutToText(m_value);
}

void TMevraShortCutScript::DoIt()
{
    PostTextMsg(tm_RunScript, m_script);
}

// --- The set of short-cut scripts ---

void TMevraShortCutScripts::SetNewShortCutScriptName(const std::string& name)
{
    auto* script = kernel::NewElement<TMevraShortCutScript>();
    script->SetName(name);
    AddElement(script);
    // Later writes to the Actual* properties now reach this script. Without an actual script,
    // their getters return an empty string and their setters do nothing.
    m_actual = script;
}

void TMevraShortCutScripts::on_tm_KeyDown(TMevraMessage*& msg, bool& handled)
{
    auto* key = dynamic_cast<TMevraKeyEvent*>(msg);
    if (!key)
        return;
    const std::uint16_t value = platform::ShortCutOf(key->GetKey(), key->GetShift());
    // A script that has no short cut yet also holds the value 0, so an event without a combination
    // must stop here or it would run that script.
    if (value == 0)
        return;
    // The first match in element order wins, so a second script with the same combination does not
    // run. Children of other classes are skipped.
    for (int i = 0; i < ElementsCount(); ++i)
        if (auto* script = dynamic_cast<TMevraShortCutScript*>(Get(i)); script && script->GetShortCutValue() == value)
        {
            script->DoIt();
            handled = true;
            return;
        }
}

std::string TMevraShortCutScripts::GetActualShortCut() const
{
    const TMevraShortCutScript* script = m_actual.Get();
    return script ? script->GetShortCut() : std::string();
}

void TMevraShortCutScripts::SetActualShortCut(const std::string& shortCut)
{
    if (TMevraShortCutScript* script = m_actual.Get())
        script->SetShortCut(shortCut);
}

std::string TMevraShortCutScripts::GetActualScript() const
{
    const TMevraShortCutScript* script = m_actual.Get();
    return script ? script->GetScript() : std::string();
}

void TMevraShortCutScripts::SetActualScript(const std::string& script)
{
    if (TMevraShortCutScript* actual = m_actual.Get())
        actual->SetScript(script);
}

std::string TMevraShortCutScripts::GetActualComment() const
{
    const TMevraShortCutScript* script = m_actual.Get();
    return script ? script->GetComment() : std::string();
}

void TMevraShortCutScripts::SetActualComment(const std::string& comment)
{
    if (TMevraShortCutScript* script = m_actual.Get())
        script->SetComment(comment);
}
