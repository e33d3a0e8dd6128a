#pragma once

#include "kernel/TInheritanceModel.h"
#include "kernel/TOwnerEntity.h"

class TStringListElement;

/** The tasks of one class in a task-set tree: the list "TASKS", created and added on first read. */
class TTaskModel : public TInheritanceModel
{
public:
    QUORDA_ELEMENT_CLASS(TTaskModel)

    TStringListElement* GetTasks();
};

/** The root of a task-set tree; scripts reach the item their last command chose as a task model. */
class TTaskModelEntity : public TInheritanceModelEntity
{
public:
    QUORDA_ELEMENT_CLASS(TTaskModelEntity)

    /// The actual item when it is a task model; none otherwise.
    TTaskModel* GetActualTaskModel() const;
};

/**
 * A group of elements that hands every message it receives to its children in order, never to the message's
 * sender, until one of them handles it.
 */
class TGroup : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TGroup)

    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
};
