#pragma once

#include "kernel/TOwnerElement.h"
#include "kernel/TOwnerEntity.h"

#include <cstdint>

class TEntity;

/**
 * How one layer of the project's data grew since the project was opened: its element count and, for an area
 * layer (one whose name holds "ARE"), the area of its area geometries in hectares, both as first measured and as
 * last measured. The element carries the layer's name.
 */
class TStatLayerInfo : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TStatLayerInfo)

    /// The first measurement: area flag, count and area; the later figures stay as they were.
    void Measure(const TEntity& layer);
    /// The latest measurement: count and area.
    void MeasureNew(const TEntity& layer);

    bool GetIsArea() const { return m_isArea; }
    void SetIsArea(bool value) { m_isArea = value; }
    bool GetIsNew() const { return m_isNew; }
    void SetIsNew(bool value) { m_isNew = value; }
    double GetArea() const { return m_area; }
    void SetArea(double hectares) { m_area = hectares; }
    double GetNewArea() const { return m_newArea; }
    void SetNewArea(double hectares) { m_newArea = hectares; }
    std::int32_t GetCount() const { return m_count; }
    void SetCount(std::int32_t count) { m_count = count; }
    std::int32_t GetNewCount() const { return m_newCount; }
    void SetNewCount(std::int32_t count) { m_newCount = count; }

private:
    bool m_isArea = false;
    bool m_isNew = false;
    double m_area = 0;
    double m_newArea = 0;
    std::int32_t m_count = 0;
    std::int32_t m_newCount = 0;
};

/** The statistics of all layers of a project, the object model's "STAT". */
class TStatLayerInfos : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TStatLayerInfos)
};

namespace shell {

/// One measured statistics element per layer (every child of `layers` that is an entity).
void TakeStatLayerInfos(TStatLayerInfos& infos, const TEntity& layers);
/// Measures again the layers already known (names compared without regard to case); a layer not known yet gets
/// a first measurement and is marked new.
void UpdateStatLayerInfos(TStatLayerInfos& infos, const TEntity& layers);

} // namespace shell
