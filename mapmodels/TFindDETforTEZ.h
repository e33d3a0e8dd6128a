#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

class TEntity;

/**
 * Ties the felling and user areas of `TEZ` to the stand groups of `DET` under their reference points: the stand
 * groups go into a quad tree once, and each user area takes the stand group its reference point hits. An area whose
 * point lies on no stand group keeps the link it had. The progress text counts the areas linked and the elements
 * looked at ("1/1").
 */
class TFindDETforTEZ : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TFindDETforTEZ)
public:
    void DoIt() override;

    TEntity* GetDET() const { return m_det.Get(); }
    void SetDET(TEntity* layer) { m_det = layer; }
    TEntity* GetTEZ() const { return m_tez.Get(); }
    void SetTEZ(TEntity* layer) { m_tez = layer; }

private:
    kernel::Ref<TEntity> m_det;
    kernel::Ref<TEntity> m_tez;
};
