/*
 * Keeps the views a graphic window can step through and gives access to a project's stored views.
 * A history entity holds views as children, newest at index 0, with an index marking the one
 * shown. New views come in through SetNewProjection or ProjectionChange; both record through
 * PushView, which cuts off the newer branch, though ProjectionChange may fill the current view in
 * place instead. The model element finds or creates the history and the container of named views
 * as children and caches the pointers to them.
 */
#include "device/TProjectionInfoModel.h"

#include "device/TPageProjection.h"
#include "kernel/NamedChild.h"
#include "kernel/PropInfo.h"

#include <algorithm>

namespace {

// Nominal scale given to the placeholder view that GetActualProjectionInfo adds to an empty
// history.
constexpr double kDefaultVirtualScale = 5000.0;

constexpr kernel::PropInfo kProjectionInfoProperties[] = {
    kernel::Property<&TProjectionInfo::GetX, &TProjectionInfo::SetX>("X"),
    kernel::Property<&TProjectionInfo::GetY, &TProjectionInfo::Sety>("Y"),
    kernel::Property<&TProjectionInfo::GetScale, &TProjectionInfo::SetScale>("Scale"),
    kernel::Property<&TProjectionInfo::GetVirtualScale, &TProjectionInfo::SetVirtualScale>("VirtualScale"),
};

// NewProjection is write-only: assigning it runs SetNewProjection, which records a view and resets
// the index to 0.
constexpr kernel::PropInfo kProjectionInfoEntityProperties[] = {
    kernel::Property<&TProjectionInfoEntity::GetActualInfoIndex, &TProjectionInfoEntity::SetActualInfoIndex>(
        "ActualInfoIndex"),
    kernel::ReadOnly<&TProjectionInfoEntity::GetNoNext>("NoNext"),
    kernel::ReadOnly<&TProjectionInfoEntity::GetNoPrevious>("NoPrevious"),
    kernel::WriteOnly<&TProjectionInfoEntity::SetNewProjection>("NewProjection"),
};

constexpr kernel::PropInfo kProjectionInfoModelProperties[] = {
    kernel::ReadOnly<&TProjectionInfoModel::GetProjections>("Projections"),
    kernel::ReadOnly<&TProjectionInfoModel::GetNamedProjections>("NamedProjections"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TProjectionInfo, TOwnerElement, kProjectionInfoProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TProjectionInfoEntity, TOwnerEntity, kProjectionInfoEntityProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TProjectionInfoModel, TOwnerEntity, kProjectionInfoModelProperties);

// --- TProjectionInfo ---

void TProjectionInfo::Create(double x, double y, double scale, double virtualScale)
{
    TOwnerElement::Create();
    m_x = x;
    m_y = y;
    m_scale = scale;
    m_virtualScale = virtualScale;
}

// --- TProjectionInfoEntity ---

bool TProjectionInfoEntity::GetNoNext() const
{
    return m_actualInfoIndex < 1;
}

bool TProjectionInfoEntity::GetNoPrevious() const
{
    // An index past the end also counts as the oldest. With three views and index 5, Previous does
    // nothing, while Next goes down through 4 and 3 before it reaches a view at 2.
    return m_actualInfoIndex >= GetLastIndex();
}

void TProjectionInfoEntity::Next()
{
    // Newer views have smaller indices, so going forward counts down and stops at 0.
    if (!GetNoNext())
        --m_actualInfoIndex;
}

void TProjectionInfoEntity::Previous()
{
    if (!GetNoPrevious())
        ++m_actualInfoIndex;
}

// A query that can change the history: an empty one gains the placeholder as a child.
TProjectionInfo* TProjectionInfoEntity::GetActualProjectionInfo()
{
    if (ElementsCount() == 0)
        AddElement(kernel::NewElement<TProjectionInfo>(0.0, 0.0, 0.0, kDefaultVirtualScale));
    // The index can be set from outside without a range check, so it is tested here. With three
    // views, 3 gives null, and even a placeholder just added is not returned unless the index is
    // 0.
    if (m_actualInfoIndex < 0 || m_actualInfoIndex > GetLastIndex())
        return nullptr;
    TElement* view = Get(m_actualInfoIndex);
    return view && view->Is<TProjectionInfo>() ? static_cast<TProjectionInfo*>(view) : nullptr;
}

void TProjectionInfoEntity::PushView(TProjectionInfo* view)
{
    // The views ahead of the one shown (ActualInfoIndex − 1 down to 0); an index beyond the history frees them
    // all, never more than there are.
    if (!GetNoNext())
        for (int i = std::min(m_actualInfoIndex, ElementsCount()) - 1; i >= 0; --i)
            FreeElementIndex(i);
    // With index 2 in a history of five, children 1 and 0 are freed, the view that was shown
    // becomes 0, and this insertion moves it to 1. Four views remain and the new one is shown.
    InsertElement(0, view);
    m_actualInfoIndex = 0;
}

void TProjectionInfoEntity::SetNewProjection(TProjection* projection)
{
    if (!projection)
        return;
    PushView(kernel::NewElement<TProjectionInfo>(projection->GetCenter_X(), projection->GetCenter_Y(),
                                                 projection->GetScale(), projection->GetVirtualScale()));
}

void TProjectionInfoEntity::ProjectionChange(double x, double y, double scale, double virtualScale)
{
    // On an empty history this call creates the placeholder, so the first extent fills it instead
    // of becoming a second view.
    TProjectionInfo* current = GetActualProjectionInfo();
    if (current && (current->GetX() == 0.0 || current->GetY() == 0.0))
    {
        // Only the values change; the index, the newer views and the older views stay as they are.
        current->SetX(x);
        current->Sety(y);
        current->SetScale(scale);
        current->SetVirtualScale(virtualScale);
        return;
    }
    PushView(kernel::NewElement<TProjectionInfo>(x, y, scale, virtualScale));
}

// --- TProjectionInfoModel ---

// The remembered children are checked against the list before use, so a child freed or replaced (a model read
// again from its file) is looked up afresh instead of dangling.
TProjectionInfoEntity* TProjectionInfoModel::GetProjections()
{
    // IndexOf receives the remembered pointer only to search for it, so the pointer is not
    // dereferenced here before it is known to be a child.
    if (m_projections && IndexOf(m_projections) < 0)
        m_projections = nullptr;
    if (!m_projections)
        m_projections = kernel::NamedChild<TProjectionInfoEntity>(*this, kProjectionsName);
    return m_projections;
}

TOwnerEntity* TProjectionInfoModel::GetNamedProjections()
{
    // Same check as in GetProjections, on a separate cached pointer, so losing one child does not
    // force a new lookup of the other.
    if (m_namedProjections && IndexOf(m_namedProjections) < 0)
        m_namedProjections = nullptr;
    if (!m_namedProjections)
        m_namedProjections = kernel::NamedChild<TOwnerEntity>(*this, kNamedProjectionsName);
    return m_namedProjections;
}
