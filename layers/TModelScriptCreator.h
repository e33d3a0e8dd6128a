#pragma once

#include "kernel/Ref.h"
#include "kernel/TRecursor.h"
#include "kernel/TTool.h"

#include <string>

class TDynamicModel;
class TLayerScript;
class TModelScript;
class TStringListElement;

/**
 * Builds a model script from name=value lines, given one by one (`NextLayer`, `NextLayerProperty`), as a list
 * (`Layers`) or as its Input (a `TStringListElement`), and expands it against `DataDirectory` (DoIt).
 *
 * Layer keywords (LIN, ARE, PNT, TXT, LINSYM, ELEMENT, RAS, FILE, TAB) are recognised without regard to case and
 * kept as written, so a layer "lin" exists but the model builder, which compares keywords exactly, reads nothing
 * for it. A name beginning with "!", "+", "-", "<", ">" or "@" is a property of the layer added last; lines
 * without "=", with an empty name, or property lines before any layer are ignored.
 *
 * The script is created with the first layer line, is a child of the creator and is kept across runs: lines given
 * in later runs are added to it and the whole script is expanded again. It is the Output after DoIt; a caller that
 * keeps it beyond the creator adds it to an entity of its own first.
 */
class TModelScriptCreator : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TModelScriptCreator)

    const std::string& GetDataDirectory() const { return m_dataDirectory; }
    void SetDataDirectory(const std::string& folder) { m_dataDirectory = folder; }

    /// Parses one line: a layer keyword starts a layer, a property mark passes the line to `AddLayerProperty`.
    void AddLayerItem(const std::string& line);
    /// Appends a layer named `name` with `Description` := `value` (creating the script) and makes it current.
    void AddLayer(const std::string& name, const std::string& value);
    /// Adds name=value to the current layer's property list; nothing without "=", a name or a current layer.
    void AddLayerProperty(const std::string& line);
    /// `AddLayerItem` of every item (name + "=" + value), in order.
    void AddLayers(TStringListElement* list);

    /// Adds the Input's lines, expands the script against `DataDirectory` (with a trailing separator; expansion
    /// errors are ignored) and makes it the Output. Without any layer line the Output stays as it was.
    void DoIt() override;

    /// The script built so far; null before the first layer line.
    TModelScript* GetScript() const;

private:
    kernel::Ref<TModelScript> m_script;
    kernel::Ref<TLayerScript> m_current;
    std::string m_dataDirectory;
};

/**
 * Writes a model script (Input) back as lines, the form the layer import dialog takes: Output is a new
 * `TStringListElement` with one unnamed item "keyword=description" per layer, each followed by its property lines
 * "name=value". Path entries are not listed. The caller owns the Output.
 */
class TStringListFromModelScript : public TRecursor
{
public:
    QUORDA_ELEMENT_CLASS(TStringListFromModelScript)

    void DoIt() override;
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;

private:
    kernel::Ref<TStringListElement> m_lines;
};

/**
 * Splits an expanded model script (Input) by data folder into a `TDynamicModel` (Output, created when none is
 * set): one child script per folder, named by the folder with its trailing separator (folders compared without
 * regard to case), holding a layer per path entry found there. The layers share their path entry and property
 * list with the input script instead of copying them. The dynamic model is left inactive.
 */
class TModelScriptToDynamicModel : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TModelScriptToDynamicModel)

    void DoIt() override;
};
