#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <string>

class TIntegerListElement;
class TStringListElement;

/**
 * Answers, for one line geometry (`Input`), whether it is a border of the units of `FrameClass` (`Result`
 * false) as seen through the areas built on it and their owners of `RefFrameClass`: a line with a unit on one side
 * only, or with two different units, is a border; a hole stands for the area that holds it. With the cadastral-area
 * switch (published under its scripting name) two stand groups of different cadastral areas make a border too. The
 * classes are resolved from their names on the first run (`Tgis_Porost` and `Tgis_PorostniSkupina` when unset or
 * unknown) and then kept.
 */
class TForestBorderTestTool : public TBooleanTool
{
public:
    QUORDA_ELEMENT_CLASS(TForestBorderTestTool)
public:
    void DoIt() override;

    const std::string& GetFrameClassName() const { return m_frameClassName; }
    void SetFrameClassName(const std::string& name) { m_frameClassName = name; }
    const std::string& GetRefFrameClassName() const { return m_refFrameClassName; }
    void SetRefFrameClassName(const std::string& name) { m_refFrameClassName = name; }
    bool GetKUBorders() const { return m_kuBorders; }
    void SetKUBorders(bool flag) { m_kuBorders = flag; }
    const kernel::ElementClass* FrameClass() const { return m_frameClass; }
    void SetFrameClass(const kernel::ElementClass* cls) { m_frameClass = cls; }
    const kernel::ElementClass* RefFrameClass() const { return m_refFrameClass; }
    void SetRefFrameClass(const kernel::ElementClass* cls) { m_refFrameClass = cls; }

    /// Resolves the classes that are unset (a name that names no class is told once, then the default serves).
    void ResolveClasses();

private:
    std::string m_frameClassName;
    std::string m_refFrameClassName;
    bool m_kuBorders = false;
    const kernel::ElementClass* m_frameClass = nullptr;
    const kernel::ElementClass* m_refFrameClass = nullptr;
};

/**
 * Answers whether a line geometry bounds a hatching area (`TSRFPlocha`) or felling area (`TTEZPlocha`, with
 * `TEZ`): `Result` false when an area lies on one side only or the two sides differ (felling areas by method,
 * urgency, symbol and stand group; hatching areas by symbol).
 */
class TSRFBorderTestTool : public TBooleanTool
{
public:
    QUORDA_ELEMENT_CLASS(TSRFBorderTestTool)
public:
    void DoIt() override;

    bool GetTEZ() const { return m_tez; }
    void SetTEZ(bool flag) { m_tez = flag; }

private:
    bool m_tez = false;
};

/** `Result` false when a Dunel line carrying the line geometry lies in the layer "LIN_ZAK". */
class TPolyLineISFromZAKTool : public TBooleanTool
{
public:
    QUORDA_ELEMENT_CLASS(TPolyLineISFromZAKTool)
public:
    void DoIt() override;
};

/**
 * `Result` false when a Dunel line carrying the line geometry lies in one of the named layers (names compared
 * without regard to case). Each assignment to `Layers` adds its comma-separated names to those given before.
 */
class TPolyLineISFromLayerTool : public TBooleanTool
{
public:
    QUORDA_ELEMENT_CLASS(TPolyLineISFromLayerTool)
public:
    void DoIt() override;

    std::string GetLayers() const;
    void SetLayers(const std::string& names);

private:
    TStringListElement* Names();

    kernel::Ref<TStringListElement> m_names;
};

/**
 * `Result` false when a Dunel line of the layer `LayerName` carrying the line geometry has one of the accuracies
 * listed in `Values`. Each assignment to `Values` adds its comma-separated integers to those given before.
 */
class TPresnostTestTool : public TBooleanTool
{
public:
    QUORDA_ELEMENT_CLASS(TPresnostTestTool)
public:
    void DoIt() override;

    std::string GetValues() const;
    void SetValues(const std::string& values);
    const std::string& GetLayerName() const { return m_layerName; }
    void SetLayerName(const std::string& name) { m_layerName = name; }

private:
    TIntegerListElement* ValueList();

    kernel::Ref<TIntegerListElement> m_values;
    std::string m_layerName;
};

namespace mapmodels {

/// The class named, or `fallback` when the name is empty or names no class (the box tells an unknown name).
const kernel::ElementClass* ResolveUnitClass(const std::string& name, const kernel::ElementClass& fallback);

} // namespace mapmodels
