#pragma once

#include "kernel/TTool.h"

#include <string>

class TQuickEntity;

/**
 * The selector tool: `DoIt` collects the elements below `Input` that satisfy the condition text `Condition` (the
 * walk and its order are zarvo::AllSelector's: depth first in model order, the input itself not a candidate, each
 * element once) and makes `Output` a TQuickEntity listing them. A text without any condition selects everything
 * below the input; an input that is no entity, or none, gives an empty list.
 *
 * Ownership: the found elements stay where they are; the list only refers to them. The list belongs to the
 * selector and lives until the next run or the selector's end; it is emptied before it is freed, so freeing it
 * never frees a model element. Callers that keep the elements copy them out, and never free the list themselves.
 * `Input` is the tool's reference (not owned), so an input freed meanwhile reads as none.
 *
 * A condition that does not compile raises EConditionError from `DoIt`, as exceptions of the property reads do;
 * the previous list is gone then and `Output` is none.
 */
class TAllSelector : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TAllSelector)

    const std::string& GetCondition() const { return m_condition; }
    void SetCondition(const std::string& condition) { m_condition = condition; }

    /// The list of the last run; null before the first run and after a failed one.
    TQuickEntity* GetFound() const;

    /// Selects afresh: the previous list goes first, then the walk fills a new one, which becomes `Output`.
    void DoIt() override;
    /// Frees the list (emptied first), then the tool.
    void Destroy() override;

private:
    void FreeFound();

    std::string m_condition;
    /// The list of the last run; someone may free it behind the selector's back.
    kernel::Ref<TQuickEntity> m_found;
};
