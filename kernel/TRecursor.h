#pragma once

#include "kernel/Ref.h"
#include "kernel/TTechnology.h"

#include <cstdint>
#include <vector>

/**
 * The depth-first walker that writers, exporters, extractors and pickers derive from. DoIt offers its Input and,
 * below it, every child of every entity it enters to three hooks, in this order per element:
 * QProcessBefore (then Process), QGoInside (then GoInside: the children, each the same way), QProcessAfter (then
 * Process). The base answers QGoInside true for entities and the other two questions false, so a descendant picks
 * pre-order (QProcessBefore) or post-order (QProcessAfter) by the question it answers true.
 *
 * `Level` is the depth of the element being offered (1 for the Input); `NotInside` keeps the walk out of every
 * entity. The walk has no visit marks: an element held by two entities it enters is offered twice (descendants
 * that must meet each element once compare `ID` with a fresh BaseID). An entity that already lies on the path
 * from the Input to the current element is not entered again, so a tree that holds itself is walked once round
 * instead of until the stack runs out.
 *
 * Hooks may add and remove children of the entity being walked: its child count is taken when it is entered, each
 * child is fetched again by index, and slots that are gone by then, or null, are skipped. A hook must not free the
 * entity being walked or any entity above it on the path.
 */
class TRecursor : public TTechnology
{
public:
    QUORDA_ELEMENT_CLASS(TRecursor)

    // --- Virtual slots added by the walker, in slot order ---
    /// Walks the children of an entity (nothing for a non-entity, with NotInside, or for an entity already on the
    /// path): Level grows by one for the duration.
    virtual void GoInside(TElement* element);
    /// True when the element is an entity.
    virtual bool QGoInside(TElement* element);
    /// False in the base.
    virtual bool QProcessBefore(TElement* element);
    /// False in the base.
    virtual bool QProcessAfter(TElement* element);
    /// Nothing in the base.
    virtual void Process(TElement* element);
    /// Nothing in the base; the place where a descendant creates its Output before the walk.
    virtual void PrepareOutPut();

    // --- Overrides ---
    /// Level ← 1; without an Input nothing more. Otherwise PrepareOutPut, then the walk from the Input.
    void DoIt() override;

    // --- Published accessors ---
    bool GetNotInside() const { return m_notInside; }
    void SetNotInside(bool value) { m_notInside = value; }
    std::int32_t GetLevel() const { return m_level; }
    void SetLevel(std::int32_t value) { m_level = value; }

protected:
    /// The three steps for one element: QProcessBefore/Process, QGoInside/GoInside, QProcessAfter/Process.
    void Visit(TElement* element);

private:
    bool m_notInside = false;
    std::int32_t m_level = 0;
    /// The entities being walked, outermost first.
    std::vector<const TElement*> m_path;
};

/**
 * A walker whose hooks are tools, so a script can walk a tree without a class of its own: `BeforeTool` runs with
 * each element as its Input where the walk asks QProcessBefore, `AfterTool` where it asks QProcessAfter (so before
 * gives pre-order, after post-order), and `QGoInsideTool` decides whether an entity is entered: it runs with the
 * entity as Input and the entity is entered when the tool's Output is not null afterwards. Both questions answer
 * false, so Process never runs.
 *
 * The three tools are references, not owned. They are kept as checked handles: a tool freed meanwhile reads back
 * as null and is no longer run. The walker itself is never run as its own hook tool (that would walk without end).
 */
class TRecursorWithTools : public TRecursor
{
public:
    QUORDA_ELEMENT_CLASS(TRecursorWithTools)

    /// Runs BeforeTool on the element when one is set; false.
    bool QProcessBefore(TElement* element) override;
    /// Runs AfterTool on the element when one is set; false.
    bool QProcessAfter(TElement* element) override;
    /// True for a non-entity or without QGoInsideTool; otherwise runs that tool on the element and answers whether
    /// its Output is not null.
    bool QGoInside(TElement* element) override;

    TTool* GetBeforeTool() const;
    void SetBeforeTool(TTool* tool);
    TTool* GetAfterTool() const;
    void SetAfterTool(TTool* tool);
    TTool* GetQGoInsideTool() const;
    void SetQGoInsideTool(TTool* tool);

private:
    /// The tool referred to when it is alive and not this walker; null otherwise.
    TTool* ToolOf(const kernel::Ref<TTool>& ref) const;
    /// Runs the tool with `element` as its Input; false when there is no tool to run.
    bool RunOn(const kernel::Ref<TTool>& ref, TElement* element);

    kernel::Ref<TTool> m_beforeTool;
    kernel::Ref<TTool> m_afterTool;
    kernel::Ref<TTool> m_qGoInsideTool;
};
