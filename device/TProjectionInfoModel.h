#pragma once

#include "kernel/TOwnerElement.h"
#include "kernel/TOwnerEntity.h"

#include <cstdint>

class TProjection;

/**
 * One stored view: the model point at the centre of the view, the scale denominator and the nominal scale. A
 * named view carries its name as the element name. Everything is published and stored, so the view travels with
 * the project's object model.
 */
class TProjectionInfo : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TProjectionInfo)

    using TOwnerElement::Create;
    /// Construction with the four values.
    void Create(double x, double y, double scale, double virtualScale);

    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    double GetScale() const { return m_scale; }
    double GetVirtualScale() const { return m_virtualScale; }
    void SetX(double x) { m_x = x; }
    void Sety(double y) { m_y = y; }
    void SetScale(double scale) { m_scale = scale; }
    void SetVirtualScale(double virtualScale) { m_virtualScale = virtualScale; }

private:
    double m_x = 0.0;
    double m_y = 0.0;
    double m_scale = 0.0;
    double m_virtualScale = 0.0;
};

/**
 * The history of the views a graphic window has shown: its children are TProjectionInfo views from the newest
 * (index 0) to the oldest, and `ActualInfoIndex` marks the view shown (0 in a new history). Stepping back
 * (Previous) goes to older views, Next to newer ones; recording a new view while an older one is shown discards
 * the views ahead of it, as a browser's history does. The history has no length limit.
 *
 * A history with no views answers its first query with a placeholder view (0, 0, scale 0, nominal scale 5000),
 * which the first real extent overwrites (ProjectionChange). An ActualInfoIndex outside the history gives no
 * current view; callers test for null.
 */
class TProjectionInfoEntity : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TProjectionInfoEntity)

    std::int32_t GetActualInfoIndex() const { return m_actualInfoIndex; }
    void SetActualInfoIndex(std::int32_t index) { m_actualInfoIndex = index; }
    /// Nothing newer than the view shown (ActualInfoIndex < 1).
    bool GetNoNext() const;
    /// Nothing older than the view shown (ActualInfoIndex at or beyond the last view).
    bool GetNoPrevious() const;
    /// To the next newer view, unless NoNext.
    void Next();
    /// To the next older view, unless NoPrevious.
    void Previous();

    /// The view at ActualInfoIndex (created as the placeholder when the history is empty); null when the index
    /// lies outside the history or the child there is no view.
    TProjectionInfo* GetActualProjectionInfo();
    /// Records the projection's view (centre, scale, nominal scale) as the newest and shows it; the views newer
    /// than the one shown are freed first. Null is ignored.
    void SetNewProjection(TProjection* projection);
    /// Overwrites the placeholder of a fresh history (a current view with X or Y 0); otherwise records the values
    /// as the newest view, as SetNewProjection does.
    void ProjectionChange(double x, double y, double scale, double virtualScale);

private:
    /// Frees the views newer than the one shown and inserts `view` as the newest, shown.
    void PushView(TProjectionInfo* view);

    std::int32_t m_actualInfoIndex = 0;
};

/**
 * A project's views: the history ("Projections", a TProjectionInfoEntity) and the named views ("Named
 * Projections", an entity of named TProjectionInfo views), both children. Each is looked up by name among the
 * children on first use, created and added when missing (an older project has neither), and remembered.
 */
class TProjectionInfoModel : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TProjectionInfoModel)

    static constexpr const char* kProjectionsName = "Projections";
    static constexpr const char* kNamedProjectionsName = "Named Projections";

    TProjectionInfoEntity* GetProjections();
    TOwnerEntity* GetNamedProjections();

private:
    TProjectionInfoEntity* m_projections = nullptr;
    TOwnerEntity* m_namedProjections = nullptr;
};
