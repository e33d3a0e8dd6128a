/*
 * Registers the element classes of a task-set tree and lets scripts walk it: from the root to the
 * actual task model, and from there to its string list. The group class passes messages on to its
 * children.
 */
#include "shell/TTaskModel.h"

#include "kernel/NamedChild.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TStringListElement.h"

namespace {

constexpr kernel::PropInfo kTaskModelProperties[] = {
    kernel::ReadOnly<&TTaskModel::GetTasks>("Tasks"),
};

constexpr kernel::PropInfo kTaskModelEntityProperties[] = {
    kernel::ReadOnly<&TTaskModelEntity::GetActualTaskModel>("ActualTaskModel"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTaskModel, TInheritanceModel, kTaskModelProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TTaskModelEntity, TInheritanceModelEntity, kTaskModelEntityProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TGroup, TOwnerEntity);

TStringListElement* TTaskModel::GetTasks()
{
    return kernel::NamedChild<TStringListElement>(*this, "TASKS");
}

TTaskModel* TTaskModelEntity::GetActualTaskModel() const
{
    return dynamic_cast<TTaskModel*>(GetActualItem());
}

void TGroup::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    // The caller's value is discarded, so the children are asked even if the message came in as
    // handled.
    handled = false;
    // A child may free another while handling: the list is read again at every step.
    for (int i = 0; i < ElementsCount() && msg && !handled; ++i)
    {
        // A child may also set msg to null; the loop condition tests it before the sender is read
        // again.
        TElement* child = Get(i);
        if (child && child != msg->GetSender())
            child->HandleMessage(msg, handled);
    }
}
