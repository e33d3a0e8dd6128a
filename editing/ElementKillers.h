#pragma once

#include "editing/TGraphicEditor.h"
#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "shell/TControlTool.h"

#include <cstdint>
#include <string>

class TCommandLine;
namespace kernel {
class ElementClass;
}

/**
 * Deletes, after a confirmation, every child of a class (subclasses included) from the entity that a script path
 * names, and reports how many it deleted. A rectangle entity then takes the extent of what remains. A path that
 * names no entity is said in a box and answers Error 1.
 */
class TAllElementKiller : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TAllElementKiller)

    void DoIt() override;

    const std::string& GetGlobalPath() const { return m_globalPath; }
    /// Stores the path; the command line that evaluates it is made on the first path that is not empty.
    void SetGlobalPath(const std::string& path);
    /// The class's name; empty when none is set.
    std::string GetElementClassName() const;
    /// An unknown name leaves the class unset and writes a protocol line.
    void SetElementClassName(const std::string& name);
    const std::string& GetConfirmText() const { return m_confirmText; }
    void SetConfirmText(const std::string& text) { m_confirmText = text; }

private:
    /// The entity the path names now; none without a path or when the path names no entity.
    TEntity* Target();

    const kernel::ElementClass* m_elementClass = nullptr;
    std::string m_confirmText;
    std::string m_globalPath;
    kernel::Ref<TCommandLine> m_commandLine;
};

/**
 * A graphic editor with no behaviour of its own: with a select tool and no store tool, what the operator picks
 * leaves all its owners and never comes back. The window redraws where it was, and the project is changed.
 */
class TSelectElementKiller : public TGraphicEditor
{
public:
    QUORDA_ELEMENT_CLASS(TSelectElementKiller)

    /// Ready for the next pick: the window may switch to another tool at any time.
    void Activate() override;

protected:
    void RedrawEditedElement() override;
};

/** The platform's colour dialog for scripts: Result tells whether the operator chose; Color is the colour. */
class TMevra_ColorDialog : public TBooleanTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevra_ColorDialog)

    void DoIt() override;

    std::int32_t GetColor() const { return m_color; }
    void SetColor(std::int32_t color) { m_color = color; }

private:
    std::int32_t m_color = 0;
};

/** A small tool window "TB" with an X and a Y edit box, connected to nothing; its Text is empty. */
class TTestControlTool : public TControlTool
{
public:
    QUORDA_ELEMENT_CLASS(TTestControlTool)

    void CreateControl() override;
    std::string GetText() const { return {}; }
    void SetText(const std::string&) {}
};
