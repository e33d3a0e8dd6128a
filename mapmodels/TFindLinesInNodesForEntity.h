#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

class TEntity;

/**
 * Goes back from nodes (the Input, an entity of TNode) to the elements of a layer (`LinesEntity`) whose lines end
 * there: for each node its first line, then the geometry element of the layer that holds that line. The Output is
 * a new entity (held by the tool) listing each such element once.
 */
class TFindLinesInNodesForEntity : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TFindLinesInNodesForEntity)
public:
    TEntity* GetLinesEntity() const { return m_linesEntity.Get(); }
    void SetLinesEntity(TEntity* entity) { m_linesEntity = entity; }

    void DoIt() override;

private:
    kernel::Ref<TEntity> m_linesEntity;
};
