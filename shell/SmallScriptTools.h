#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <memory>
#include <string>

namespace platform {
class IniFile;
}
class TStringListElement;

/**
 * Small tools scripts create by class name: a message box, a yes/no question, one ini file read and written through a
 * tool, and freeing an element or running a script file after the caller's `DoIt` has returned.
 */

/// Shows `Text` in a message box; every positional argument fills `Text`.
class TShowMessage : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TShowMessage)

    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_text;
};

/// Asks `Text` as a yes/no question under `Caption`; `Answer` is true exactly when the user chose Ano.
class TAskQuestion : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TAskQuestion)

    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    const std::string& GetCaption() const { return m_caption; }
    void SetCaption(const std::string& caption) { m_caption = caption; }
    bool GetAnswer() const { return m_answer; }
    void SetAnswer(bool answer) { m_answer = answer; }

    void DoIt() override;

private:
    std::string m_text;
    std::string m_caption;
    bool m_answer = false;
};

/**
 * One open ini file (its order and comments kept on rewrite). `Value` reads or writes `Ident` in `Section`;
 * `SectionElement` hands out the section as the child string list "SLE" and replaces the section by a list or by
 * the names of an entity's children. Without an open file reads give `DefaultValue` and writes are dropped.
 */
class T_IniFile : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(T_IniFile)

    void Destroy() override;

    const std::string& GetFileName() const { return m_fileName; }
    /// Takes the name against the root directory and opens that file in place of the one open before.
    void SetFileName(const std::string& name);
    const std::string& GetSection() const { return m_section; }
    void SetSection(const std::string& section) { m_section = section; }
    const std::string& GetIdent() const { return m_ident; }
    void SetIdent(const std::string& ident) { m_ident = ident; }
    const std::string& GetDefaultValue() const { return m_defaultValue; }
    void SetDefaultValue(const std::string& value) { m_defaultValue = value; }
    std::string GetValue() const;
    void SetValue(const std::string& text);
    /// The "SLE" list filled with the section's keys and values, in file order.
    TEntity* GetSectionElement();
    void SetSectionElement(TEntity* entity);

private:
    TStringListElement* SectionList();

    std::string m_fileName;
    std::string m_section;
    std::string m_ident;
    std::string m_defaultValue;
    std::unique_ptr<platform::IniFile> m_file;
};

/// Writes `Value` under `Ident` in `Section` of the `T_IniFile` given as input.
class T_IniWrite : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(T_IniWrite)

    const std::string& GetSection() const { return m_section; }
    void SetSection(const std::string& section) { m_section = section; }
    const std::string& GetIdent() const { return m_ident; }
    void SetIdent(const std::string& ident) { m_ident = ident; }
    const std::string& GetValue() const { return m_value; }
    void SetValue(const std::string& value) { m_value = value; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_section;
    std::string m_ident;
    std::string m_value;
};

/// `Result` becomes `Ident` of `Section` read from the `T_IniFile` given as input (`DefaultValue` when absent);
/// without such an input `Result` stays as it was.
class T_IniRead : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(T_IniRead)

    const std::string& GetSection() const { return m_section; }
    void SetSection(const std::string& section) { m_section = section; }
    const std::string& GetIdent() const { return m_ident; }
    void SetIdent(const std::string& ident) { m_ident = ident; }
    const std::string& GetValue() const { return m_value; }
    void SetValue(const std::string& value) { m_value = value; }
    const std::string& GetDefaultValue() const { return m_defaultValue; }
    void SetDefaultValue(const std::string& value) { m_defaultValue = value; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_section;
    std::string m_ident;
    std::string m_value;
    std::string m_defaultValue;
};

/**
 * Frees the input element after `DoIt` has returned: the model belongs to the main thread, so the freeing waits
 * in the main thread's queue for the next pump, and the main tool's thread end is reported then. The element is
 * held by a checked handle, so one freed meanwhile is not freed again; failures of the freeing are dropped.
 */
class TFree_ : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TFree_)

    void DoIt() override;
};

/**
 * Runs the script file `FileName` (taken against the root directory) after `DoIt` has returned, at the main
 * thread's next pump, then reports the main tool's thread end. Failures of the run are dropped here; the script
 * package reports a script's own errors.
 */
class TZarvo_ : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TZarvo_)

    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_fileName;
};

/// Registers the tools above by class name, in the order scripts see them.
void RegisterSmallScriptTools();
