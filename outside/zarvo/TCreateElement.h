#pragma once

#include "kernel/TTool.h"

#include <string>

/**
 * The script package's element-creating tool, the base of script tools that make elements: `DoIt` creates an
 * element of the class registered under `ElementClassName` (the registry's retry with "T" in front included; an
 * unknown name shows the registry's "Neregistrovaný element: " box) and names it `ElementName`; it becomes `Output`.
 * An empty class name creates nothing. `Output` is none after a run that created nothing.
 *
 * Ownership: the tool does not own what it creates. Run from a script, the new element is the script's own, as if
 * the script had made it with `create` (freed at the end of the run unless something holds it then); run from C++
 * the caller owns it.
 *
 * Numbered properties: 0 `ElementClassName`, 1 `ElementName`, so a script writes `t[0] = "TStringElement"`.
 */
class TCreateElement : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCreateElement)

    const std::string& GetElementClassName() const { return m_elementClassName; }
    void SetElementClassName(const std::string& name) { m_elementClassName = name; }
    const std::string& GetElementName() const { return m_elementName; }
    void SetElementName(const std::string& name) { m_elementName = name; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::string m_elementClassName;
    std::string m_elementName;
};
