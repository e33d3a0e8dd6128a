#pragma once

#include "kernel/Ref.h"
#include "kernel/TTechnology.h"

#include "processing/RecheckMemory.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TCheckTool;
class TEntity;
class TGeometryElement;
class TTool;
class TTools;

/**
 * Runs its tools, the checks, over every object of a layer (its Input, an entity of map objects) and gathers what
 * they found.
 *
 * A run makes a new TGeometryElementCollection named `Comment` its Output and child. The output of the run before
 * is freed (it only gathered the checks' errors, which stay with their checks), or only taken out when something
 * else holds it too, so a run kept for a session and run again and again does not grow. With an Input that is no
 * entity, has no children, or without tools, that is all. Otherwise the progress display titled `Comment` starts, every
 * check gets `FullCheck`, `CreateErrorElements` and the technology's `KnownErrors` (they stay set), and each child of
 * the layer that is a map object is handed, in layer order, to every tool in order (Input, then DoIt; tools that are no
 * checks are run the same way). The application handles pending messages every few objects, so the window stays alive
 * while a layer of 100,000 objects is checked (a handler may change or take away the layer meanwhile; the run goes on
 * with what is there). A check that walks layers of its own (ExaminesWholeLayer) runs once before the walk instead; one
 * stopped by a missing layer stops the run with its `Error` (−1). At the end the `Errors` of every check that holds
 * errors join the Output; they stay children of their checks too. The progress display closes when the run ends.
 *
 * Only what changed is tested again: for a check that tests the geometry alone, an object whose geometry kept its
 * edit stamp since the last complete run over the same layer is not handed to the check, and its earlier outcome
 * (its error elements in `Errors`) stands (see processing::RecheckMemory). At the end of a complete run each
 * check's error elements of objects that left the layer are removed, so `Errors` equals what a fresh check would
 * find on the same data.
 *
 * A check that cannot run (HasFailedToRun: a broken rule) stops the run: the technology takes its `Error`, the
 * Output holds what was found before, and the error elements of objects not reached stay as they were.
 */
class TCheckAndCreateErrorElements : public TTechnology
{
public:
    QUORDA_ELEMENT_CLASS(TCheckAndCreateErrorElements)

    TCheckAndCreateErrorElements();
    ~TCheckAndCreateErrorElements() override;

    void DoIt() override;

    /// The entity of accepted error elements handed to every check; null when none is set or it has been freed.
    TEntity* GetKnownErrors() const;
    void SetKnownErrors(TEntity* entity);
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }

private:
    /// Runs the tools over the layer's children; false when a check could not run (the technology's Error is
    /// then set).
    bool RunOverLayer();
    /// A tool of the run and what the run asks of it, read once instead of for every object.
    struct PlannedTool
    {
        TTool* tool = nullptr;
        TCheckTool* check = nullptr; ///< the tool as a check; null for another tool
        bool wholeLayer = false;     ///< a check that walks its layers itself, run before the walk
        /// The memory of a check that tests the geometry alone; null when the check is tested every time.
        processing::RecheckMemory::CheckRun* memory = nullptr;
    };
    /// Hands one object, at `position` of the layer, to every tool; false when a check could not run or the
    /// technology went meanwhile.
    bool RunTools(TGeometryElement& object, int position, const kernel::Alive& self);
    /// The tools in order, with what the run asks of each, read again when the tool list changed.
    const std::vector<PlannedTool>& Plan();
    [[gnu::noinline]] const std::vector<PlannedTool>& Replan();
    /// Sets the progress position at most a thousand times over the layer (each position is a posted message).
    void ShowProgress(int index, int lastIndex);

    kernel::Ref<TEntity> m_knownErrors;
    std::string m_comment;
    std::unique_ptr<processing::RecheckMemory> m_memory;
    /// What Plan answers, and the tool list and the versions of the lists it was read from.
    std::vector<PlannedTool> m_plan;
    TTools* m_planTools = nullptr;
    std::uint64_t m_planVersion = 0;
    std::uint64_t m_planToolsVersion = 0;
    /// The number of error elements each check had removed when the run began.
    std::unordered_map<const TCheckTool*, int> m_removedBefore;
    /// The position of the layer's last object in the run, which a check's plain pass leaves as its Input.
    int m_lastPosition = -1;
    int m_progressShown = -1;
    int m_progressStep = 1;
};
