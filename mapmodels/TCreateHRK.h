#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "space/TGeometryElementCollection.h"

#include <string>

class TDunelLineElement;

/**
 * Derives the administrative border lines of a forest map from the lines of its stand-group areas
 * (`Lines_Source`): the borders of sub-compartments within a compartment (kind 10602), of compartments (10592) and
 * of the forest (kind 0, colour 9, symbol 1). They are copied running west to east, joined where two of a kind meet
 * (first among all borders, then among the compartment borders), and those not yet in `Lines_HRK` (no line of it
 * within `Tolerance` of their reference point, nor theirs near one of its) are added to it. `Lines_HRK` only grows.
 * Without both layers or with an unknown `ReferenceClassName` a run does nothing.
 */
class TCreateHRK : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCreateHRK)
public:
    void DoIt() override;

    TEntity* GetLines_Source() const { return m_source.Get(); }
    void SetLines_Source(TEntity* lines) { m_source = lines; }
    TEntity* GetLines_HRK() const { return m_target.Get(); }
    void SetLines_HRK(TEntity* lines) { m_target = lines; }
    std::string GetReferenceClassName() const { return m_referenceClassName; }
    /// Also looks the class up; an unknown name leaves no class.
    void SetReferenceClassName(const std::string& name);
    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }

    /// The working collections of the last run: sub-compartment, compartment, forest and all borders.
    TPolyLineCollection* SubCompartmentBorders() const { return m_d.Get(); }
    TPolyLineCollection* CompartmentBorders() const { return m_o.Get(); }
    TPolyLineCollection* ForestBorders() const { return m_l.Get(); }
    TPolyLineCollection* AllBorders() const { return m_a.Get(); }

private:
    TPolyLineCollection* NewCollection();
    void Select(TEntity* input, TPolyLineCollection* output, const char* frameClass);
    /// Whether the line has a unit of the reference class on one side only.
    bool OnForestEdge(TDunelLineElement& element) const;
    /// The collection replaced by west-to-east copies of its lines.
    TPolyLineCollection* Copies(TPolyLineCollection* lines);
    void Reset(TPolyLineCollection& lines, std::int32_t druh, std::int32_t barva, std::int32_t znacka);
    void Transfer(TPolyLineCollection& all, TEntity& target);

    kernel::Ref<TEntity> m_source;
    kernel::Ref<TEntity> m_target;
    std::string m_referenceClassName;
    const kernel::ElementClass* m_referenceClass = nullptr;
    double m_tolerance = 0;
    std::string m_comment;
    kernel::Ref<TPolyLineCollection> m_d;
    kernel::Ref<TPolyLineCollection> m_o;
    kernel::Ref<TPolyLineCollection> m_l;
    kernel::Ref<TPolyLineCollection> m_a;
};
