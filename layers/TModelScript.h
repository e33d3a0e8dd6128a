#pragma once

#include "graphics/TRectEntity.h"

#include <cstdint>
#include <string>

class TPropertyList;
class TStringElement;

/**
 * One layer of a model script: its keyword (the element's name: LIN, ARE, PNT, TXT, LINSYM, ELEMENT, RAS, ...),
 * where its data lie (`Description`, a path that may hold "*" wildcards and a leading "+" for searching
 * sub-folders; for ELEMENT a class name) and its property lines (a `TPropertyList` child, created with the first
 * property).
 *
 * `FillWildNames` expands the path against a data folder into `TPathElement` children named "PATH", each inserted
 * in front of all other children, so they end in the reverse of the order found and before the property list.
 * They are a cache of the last expansion: each expansion replaces them.
 *
 * Paths: a path is absolute when it begins with "/" or, as stored scripts write them, contains ":" or begins with
 * "\"; folder and name parts split at either separator and paths built here join them with "/". Only "*" makes a
 * name a pattern; names match without regard to case. Searches keep to the folders lumaro::RefusedSearch allows
 * (ModelScriptPaths.h) and a search of sub-folders to the file system it starts on; what is refused or left out
 * is reported as a protocol line.
 */
class TLayerScript : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TLayerScript)

    const std::string& GetDescription() const { return m_description; }
    void SetDescription(const std::string& description) { m_description = description; }
    /// Whether `Description` begins with "+".
    bool GetGoIntoDirs() const;
    /// Puts a single "+" in front of `Description` or removes it; nothing while `Description` is empty.
    void SetGoIntoDirs(bool goIntoDirs);

    /// Frees all children (path entries and the property list) and clears `Description`.
    void FreeAll() override;

    /// Replaces the path entries by the expansion of `Description` against `dataFolder` (an absolute folder, with
    /// or without a trailing separator). An ELEMENT layer is left as it is.
    void FillWildNames(const std::string& dataFolder);
    /// Frees every path entry, from the last to the first.
    void DeleteAllPaths();

    /// Adds `item` (the layer takes it) to the property list, creating the list first when there is none.
    void AddProperty(TStringElement* item);
    /// A new item of that name with an empty value, added by `AddProperty`.
    TStringElement* AddPropertyByName(const std::string& name);
    /// The property list; null before the first property.
    TPropertyList* GetProperties() const;
    /// The named item's value; 0 for an empty name or without a list.
    std::int32_t GetIntegerProp(const std::string& name) const;
    double GetDoubleProp(const std::string& name) const;
    /// Sets the named item, adding it (and the list) when missing.
    void SetIntegerProp(const std::string& name, std::int32_t value);
    void SetDoubleProp(const std::string& name, double value);

private:
    void AddPath(const std::string& path);
    /// Whether the search from `base` is refused (lumaro::RefusedSearch); the refusal is reported.
    bool RefuseSearch(const std::string& base, const std::string& dataFolder, bool explicitFolder);
    /// A protocol line about this layer.
    void Report(const std::string& text);

    std::string m_description;
};

/**
 * A model script: the ordered layers (`TLayerScript` children) a map model is made of, filled line by line from
 * name=value texts. Property lines go to the layer added last (the current layer, not a published property);
 * property lines before the first layer are dropped.
 */
class TModelScript : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TModelScript)

    /**
     * The line parser of the map document: LIN, ARE, PNT, TXT, LINSYM, ELEMENT and RAS (exactly, upper case) start
     * a layer; a name beginning with "!", "+", "-", "<", ">" or "@" is a property of the current layer; anything
     * else is ignored.
     */
    void AddLayerOrParameter(const std::string& name, const std::string& value);
    /// Appends a layer named `name` with `Description` := `value` and makes it the current layer.
    TLayerScript* AddLayerScript(const std::string& name, const std::string& value);
    /// Adds the property to the current layer; nothing without one.
    void AddLayerProp(const std::string& name, const std::string& value);
    /// `FillWildNames` of every layer, in order.
    void FillWildNames(const std::string& dataFolder);

    /// The layer added last while it is still a child; null otherwise.
    TLayerScript* GetCurrentLayer() const;

private:
    TLayerScript* m_current = nullptr;
};

/// True for LIN, ARE, PNT, TXT, LINSYM, ELEMENT, RAS and TAB, compared exactly.
bool OKLayerType(const std::string& type);
/// The layer keyword for a file extension given with its dot in upper case (".SHP" gives ARE); FILE for any
/// other.
std::string LayerTypeForExt(const std::string& extension);
/// True for the record files of Dunel blocks: .ARE, .LIN, .PNT, .TBX, .TTX and .CRD.
bool DunelLayer(const std::string& extension);
