#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "shell/TInterfaceTool.h"

#include <cstdint>
#include <string>

/**
 * A key combination bound to a script. ShortCut is the text ("Ctrl+S"), RealShortCut its normalised form; the
 * name "Shift+F8 | Vymazání" sets ShortCut and Comment at once (a name without "|" is only the comment), and the
 * name reads back as ShortCut + " " + Comment. DoIt posts Script as message 112 for the main tool to run.
 */
class TMevraShortCutScript : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevraShortCutScript)

    std::string GetName() const override;
    void SetName(const std::string& name) override;
    void DoIt() override;

    const std::string& GetShortCut() const { return m_shortCut; }
    void SetShortCut(const std::string& shortCut);
    std::string GetRealShortCut() const;
    const std::string& GetScript() const { return m_script; }
    void SetScript(const std::string& script) { m_script = script; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    std::uint16_t GetShortCutValue() const { return m_value; }
    std::uint16_t GetKey() const { return m_key; }
    std::uint8_t GetShift() const { return m_shift; }

private:
    std::string m_shortCut;
    std::string m_script;
    std::string m_comment;
    std::uint16_t m_value = 0;
    std::uint16_t m_key = 0;
    std::uint8_t m_shift = 0;
};

/**
 * The short-cut scripts of a window, held as child elements: a key event (66) runs the first script bound to
 * its combination. Scripts add one with NewShortCutScriptName and fill it through the Actual* properties.
 */
class TMevraShortCutScripts : public TInterfaceTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevraShortCutScripts)

    void on_tm_KeyDown(TMevraMessage*& msg, bool& handled) override;

    void SetNewShortCutScriptName(const std::string& name);
    TMevraShortCutScript* GetActualShortCutScript() const { return m_actual.Get(); }
    void SetActualShortCutScript(TMevraShortCutScript* script) { m_actual = script; }
    std::string GetActualShortCut() const;
    void SetActualShortCut(const std::string& shortCut);
    std::string GetActualScript() const;
    void SetActualScript(const std::string& script);
    std::string GetActualComment() const;
    void SetActualComment(const std::string& comment);

private:
    kernel::Ref<TMevraShortCutScript> m_actual;
};
