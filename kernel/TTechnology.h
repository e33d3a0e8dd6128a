#pragma once

#include "kernel/Ref.h"
#include "kernel/TEnvelopeEntity.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <string>

/**
 * A technology's tool list. As an envelope it has the technology as its one owner and hands every message it
 * receives on to it, so the end message (1) that a quitting tool posts to its owners reaches the technology.
 */
class TTools : public TEnvelopeEntity
{
public:
    QUORDA_ELEMENT_CLASS(TTools)
};

/**
 * A tool made of tools: it owns a tool list (TTools, a child created on first use), can build its tools from its
 * tool model (one tool per model in the model's "TOOLS"), and frees a tool of its list when that tool reports its
 * end (message 1). `ActiveToolIndex` marks the tool at work; it is 0 for a new technology and −1 when set to an
 * index outside the list.
 *
 * The base runs nothing itself; TSeqTechnology runs its tools in order, TSelectTechnology one of them.
 */
class TTechnology : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TTechnology)

    // --- Virtual slots added by the technology, in slot order ---
    /// The tool at ActiveToolIndex; null when the index is outside the list or there are no tools.
    virtual TTool* GetActiveTool();
    virtual std::int32_t GetActiveToolIndex();
    /// SetActiveToolIndex with the tool's index in the list (−1 when it is absent).
    virtual void SetActiveTool(TTool* tool);
    /// Stores the index when 0 ≤ index < tool count, else −1.
    virtual void SetActiveToolIndex(std::int32_t index);
    /// The writer of ToolToAdd: AddTool.
    virtual void AddToolProc(TTool* tool);
    /// Appends the tool; the list becomes one of its owners.
    virtual void AddTool(TTool* tool);
    /// Builds a tool from its model (see TTechnology.cpp); null, with a protocol line, when the model names no
    /// registered tool class.
    virtual TTool* CreateToolByModel(TToolModel* model);
    /// Creates the tool class registered under `className`, names and appends it; null for a name that is not
    /// registered or no tool class.
    virtual TTool* CreateTool(const std::string& className, const std::string& name);
    virtual void InsertTool(int index, TTool* tool);
    /// Detaches the tool from the list without freeing it.
    virtual void RemoveTool(TTool* tool);
    /// Frees the tool through the list (only detached when others hold it too); a tool not in the list is left
    /// alone.
    virtual void FreeTool(TTool* tool);

    // --- Overrides ---
    /// True when every tool of the list may quit.
    bool IsPossibleToQuit() override;
    /// Asks itself and then every tool (all are asked, all get st_ZeroActivity); true when all answered true.
    bool ReadyForZeroActivity() override;
    void EndZeroActivity() override;
    /// The tool's own model application, then CreateDynamicPart unless DynamicTool is set.
    void CreateSelfByModel() override;
    /// CreateToolByModel for every tool model of the model's "TOOLS", in order.
    void CreateDynamicPart() override;
    /// UpdateModel, then frees every tool.
    void DestroyDynamicPart() override;
    /// Its own model, then every tool's in index order.
    void UpdateModel() override;
    /// Frees the sender when it is a tool of the list, and marks the message handled.
    void on_tm_EndTask(TMevraMessage*& msg, bool& handled) override;

    // --- The tool list ---
    /// The list, created and added as a child on first use.
    TTools* GetTools();
    /// Replaces the list: the current one goes through FreeElement, `list` becomes the child list.
    void SetTools(TTools* list);
    bool GetNoTools() const;
    int ToolsCount() const;
    /// The tool at `index`; null outside the list or for an entry that is no tool.
    TTool* GetTool(int index) const;
    /// The first tool of that name (without regard to case); null when none.
    TTool* GetToolByName(const std::string& name) const;
    /// Overwrites a slot of the list without owner bookkeeping.
    void PutTool(int index, TTool* tool);
    /// For a technology that also keeps a tool in a field: a tool in `field` goes through FreeTool and `newTool`
    /// is stored and added; with an empty field `newTool` is stored and added unless the list holds it already.
    void ExchangeFieldTool(TTool*& field, TTool* newTool);

protected:
    TTools* FindTools() const;

    std::int32_t m_activeToolIndex = 0;
};

/**
 * Runs its tools in sequence, each with the technology's parameter list and the previous tool's output as its
 * input; the last tool's output becomes the technology's output. It stops at the first tool that ends with a
 * non-zero Error and reports that Error as its own (the failed tool's output is not passed on).
 */
class TSeqTechnology : public TTechnology
{
public:
    QUORDA_ELEMENT_CLASS(TSeqTechnology)

    void DoIt() override;
};

/** A technology with hooks for iterating; its DoIt tests once and does not loop. */
class TIterateTechnology : public TTechnology
{
public:
    QUORDA_ELEMENT_CLASS(TIterateTechnology)

    // --- Virtual slots added, in slot order ---
    virtual void TestIterace(bool& stop);
    virtual void Iterate();

    void DoIt() override;
};

/**
 * Runs one tool: the tool at `SelIndex` when that index is inside the list, otherwise `ElseTool` (a tool held as
 * the technology's child). The chosen tool gets the technology's input; its output and Error become the
 * technology's (the output only when the tool succeeded).
 */
class TSelectTechnology : public TTechnology
{
public:
    QUORDA_ELEMENT_CLASS(TSelectTechnology)

    void DoIt() override;

    /// The else tool; null when none is set or it is no longer a child.
    TTool* GetElseTool() const;
    /// Frees (or detaches) the current else tool and adds `tool` as a child.
    void SetElseTool(TTool* tool);
    std::int32_t GetSelIndex() const { return m_selIndex; }
    void SetSelIndex(std::int32_t index) { m_selIndex = index; }

private:
    kernel::Ref<TTool> m_elseTool;
    std::int32_t m_selIndex = 0;
};
