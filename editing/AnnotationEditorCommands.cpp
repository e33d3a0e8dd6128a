// The label editor's commands from the dialog and the clicks: attaching and detaching geometries, copying,
// linking and restyling a label.

#include "editing/GeometryAnnotation.h"
#include "editing/MapTextEditing.h"
#include "editing/TGeometryTextAnnotationEditor.h"
#include "kernel/TMevraClasses.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TQTree.h"

#include <algorithm>

namespace {

/// Removes a geometry from a label without leaving a lost anchor: it goes to another label, not away.
void RemoveWithoutAnchor(TGeometryTextAnnotation& label, TElement* geometry)
{
    // The flag's former value is put back after the removal, so a label that had it on already
    // keeps it.
    const bool noAnchor = label.GetNoAnchor();
    label.SetNoAnchor(true);
    label.RemoveElement(geometry);
    label.SetNoAnchor(noAnchor);
}

// Index of the first entry equal to the value, or -1 when there is none. In {4, 7, 9} the value 7
// gives 1 and 5 gives -1; the signed result keeps "absent" apart from position 0.
std::ptrdiff_t PositionIn(const std::vector<std::int32_t>& list, std::int32_t value)
{
    const auto found = std::find(list.begin(), list.end(), value);
    return found == list.end() ? -1 : found - list.begin();
}

} // namespace

// Looks through the owners of the label's geometry for another label in the same collection.
// Labels of other collections do not count.
bool TGeometryTextAnnotationEditor::HasSecondLabel() const
{
    TGeometryTextAnnotation* label = GetLabel();
    if (!label || label->ElementsCount() == 0)
        return false;
    // Without geometry the first element stands in for the main one; the count check above makes
    // Get(0) valid.
    TElement* geometry = m_noGeometry ? label->Get(0) : label->MainGeometry();
    if (!geometry)
        return false;
    TGeometryAnnotationCollection* layer = label->GetCollection();
    for (TEntity* owner : kernel::OwnersOf(*geometry))
        if (auto* other = dynamic_cast<TGeometryTextAnnotation*>(owner);
            other && other != label && other->GetCollection() == layer)
            return true;
    return false;
}

// Rebuilds the choice for the next geometry click from the editor's mode. The old choice is
// dropped first, so each early return leaves no stale candidate behind.
void TGeometryTextAnnotationEditor::CollectCandidates()
{
    m_candidate = nullptr;
    m_candidates.clear();
    TGeometryTextAnnotation* label = GetLabel();
    if (!label)
        return;
    if (m_removeMode)
    {
        // Only geometries can be detached; the last one cannot.
        for (int i = 0; i < label->ElementsCount(); ++i)
            if (auto* geometry = dynamic_cast<TGeometry*>(label->Get(i)))
                m_candidates.emplace_back(geometry);
        if (m_candidates.size() < 2)
            m_candidates.clear();
        return;
    }
    TGeometryAnnotationCollection* layer = label->GetCollection();
    if (m_byText)
    {
        // In this mode the candidate list stays empty and just the property name is taken from the
        // layer.
        m_textProperty = layer ? layer->GetPropertyName() : std::string();
        return;
    }
    TGeometry* first = label->MainGeometry();
    if (!first || !layer || !layer->GetElementClass())
        return;
    // The search goes up from the main geometry to the owner of the layer's element class, then
    // down to that object's multi-area. An object with any other kind of geometry offers nothing.
    auto* object = dynamic_cast<TGeometryElement*>(first->FindClassInOwners(*layer->GetElementClass()));
    auto* parts = object ? dynamic_cast<TMultiAreaElement*>(object->GetGeometry()) : nullptr;
    if (!parts)
        return;
    // Parts the label already holds are left out, so a click cannot add one twice.
    for (int i = 0; i < parts->ElementsCount(); ++i)
        if (auto* part = dynamic_cast<TGeometry*>(parts->Get(i)); part && label->IndexOf(part) < 0)
            m_candidates.emplace_back(part);
}

// Acts on the picked candidate: in remove mode the geometry is split off into a new label of its
// own, otherwise it is taken from its other labels and given to this one. The candidates are
// cleared even when nothing was done, so CollectCandidates has to run again before another click.
void TGeometryTextAnnotationEditor::ApplyGeometryClick()
{
    TGeometryTextAnnotation* label = GetLabel();
    auto* geometry = dynamic_cast<TGeometry*>(m_candidate.Get());
    if (label && geometry)
    {
        kernel::Ref<TGeometry> keep(geometry);
        if (m_removeMode)
        {
            RemoveWithoutAnchor(*label, geometry);
            annotation::UpdateLeaders(*label);
            AddToRedraw(*label);
            DrawLabels(false, graphics::clBlack);
            TEntity* layer = LayerOf(*label);
            TGeometryTextAnnotation* split = NewLabelCopy(*label, geometry, layer);
            if (split)
            {
                // The shift is the difference of the two reference points: with the geometry at x
                // 130 and the copy at x 100, the copy moves by 30. It must come before the label
                // is put into the tree, which needs its final place.
                MoveLabelBy(*split, geometry->GetRefX() - split->GetRefX(), geometry->GetRefY() - split->GetRefY());
                annotation::UpdateLeaders(*split);
                editing::PutIntoLevelAndTree(*split, layer, GetLevelTree());
                SetInput(split);
                // The split label starts without a linked one; the link of the label it came from
                // must not carry over.
                m_linkedLabel = nullptr;
                AddToRedraw(*split);
                DrawLabels(false, kNewLabelColor);
            }
        }
        else
        {
            // Unlike in HasSecondLabel, the collection is not compared here: labels of other
            // layers lose the geometry too.
            for (TEntity* owner : kernel::OwnersOf(*geometry))
                if (auto* other = dynamic_cast<TGeometryTextAnnotation*>(owner); other && other != label)
                {
                    AddToRedraw(*other);
                    RemoveWithoutAnchor(*other, geometry);
                    annotation::UpdateLeaders(*other);
                }
            label->AddElement(geometry);
            annotation::UpdateLeaders(*label);
        }
    }
    m_candidate = nullptr;
    m_candidates.clear();
}

// Returns a copy that is already in the layer and holds the child, if one was given, or null. The
// caller still has to move it, update its leaders and put it into the tree.
TGeometryTextAnnotation* TGeometryTextAnnotationEditor::NewLabelCopy(TGeometryTextAnnotation& source, TElement* child,
                                                                     TEntity* layer)
{
    auto* copy = dynamic_cast<TGeometryTextAnnotation*>(CreateElementCopy(&source));
    if (!copy)
        return nullptr;
    if (!layer)
    {
        kernel::Free(copy);
        return nullptr;
    }
    if (child)
        copy->AddElement(child);
    layer->AddElement(copy);
    // The copy takes the source's extent and reference point, so callers can shift it from a known
    // place.
    annotation::PlaceLabel(*copy, {source.GetMinX(), source.GetMinY(), source.GetMaxX(), source.GetMaxY()},
                           source.GetRefX(), source.GetRefY());
    return copy;
}

// Copies the label and, when there is one, its linked label, then makes the copies the editor's
// current pair.
void TGeometryTextAnnotationEditor::CopyLabel()
{
    TGeometryTextAnnotation* label = GetLabel();
    if (!label)
        return;
    constexpr double kShift = 10.0;
    TEntity* layer = LayerOf(*label);
    // Just one element goes into the copy, even when the label holds several geometries.
    TElement* child = m_noGeometry ? (label->ElementsCount() > 0 ? label->Get(0) : nullptr) : label->MainGeometry();
    TGeometryTextAnnotation* copy = NewLabelCopy(*label, child, layer);
    if (!copy)
        return;
    HideFeedback();
    DrawLabels(false, graphics::clBlack);
    // Both copies get the same shift, which keeps their distance from each other: a label at (50,
    // 80) gets a copy at (60, 90).
    copy->DoDeltaX(kShift);
    copy->DoDeltaY(kShift);
    TGeometryTextAnnotation* linkedCopy = nullptr;
    if (TGeometryTextAnnotation* linked = m_linkedLabel.Get())
        if (TEntity* linkedLayer = LayerOf(*linked))
        {
            TElement* linkedChild =
                m_noGeometry ? (linked->ElementsCount() > 0 ? linked->Get(0) : nullptr) : linked->MainGeometry();
            linkedCopy = NewLabelCopy(*linked, linkedChild, linkedLayer);
            if (linkedCopy)
            {
                linkedCopy->DoDeltaX(kShift);
                linkedCopy->DoDeltaY(kShift);
                copy->AddElement(linkedCopy);
            }
        }
    if (!m_noGeometry)
        annotation::UpdateLeaders(*copy);
    editing::PutIntoLevelAndTree(*copy, layer, GetLevelTree());
    SetInput(copy);
    // Null when there was no linked label or it could not be copied, so the editor does not go on
    // holding the source's one.
    m_linkedLabel = linkedCopy;
    DrawLabels(false, kNewLabelColor);
}

void TGeometryTextAnnotationEditor::ToggleLink()
{
    TGeometryTextAnnotation* label = GetLabel();
    TGeometry* geometry = label ? label->MainGeometry() : nullptr;
    if (!geometry)
        return;
    // When a project is found, the level is looked up in it by name; m_linkLevel counts only
    // without a project.
    TEntity* project = FindProject(label);
    TEntity* linkLayer = project ? FindLevelIn(project, m_auxLinkLevelName) : m_linkLevel.Get();
    auto* main = linkLayer ? dynamic_cast<TGeometryTextAnnotation*>(geometry->FindClassWithOwnerInOwners(
                                 TGeometryTextAnnotation::StaticClass(), linkLayer))
                           : nullptr;
    if (label->GetLinked())
    {
        // Unlinking does not move the label back; the main label, if found, gets new leaders and a
        // redraw.
        label->SetUnLink(true);
        if (main)
        {
            annotation::UpdateLeaders(*main);
            AddToRedraw(*main);
            ReportRedraw();
        }
        return;
    }
    // The label found on the link level may be this very label, which cannot be linked to itself.
    if (!main || main == label)
        return;
    // The label goes to the left of the main one, at the same height. With the main label at x
    // 200, a width of 30, a distance of 5 and the label at x 100, the shift is 200 - 30 - 5 - 100
    // = 65, which puts it at x 165.
    MoveLabelBy(*label, main->GetRefX() - label->GetWidth() - m_linkDistance - label->GetRefX(),
                main->GetRefY() - label->GetRefY());
    if (main->IndexOf(label) < 0)
        main->AddElement(label);
    label->SetNoFous(true);
    annotation::UpdateLeaders(*main);
    annotation::UpdateLeaders(*label);
    // The label moved: the tree must find it at its new place.
    Reinsert(*label);
    AddToRedraw(*label);
    AddToRedraw(*main);
    ReportRedraw();
}

// Swaps the style for the one at the same position in the other list. With m_styles {1, 2, 3} and
// m_altStyles {11, 12}, style 2 becomes 12 and 12 becomes 2, while 3 has no partner and stays. A
// style present in both lists is taken as one of m_styles.
void TGeometryTextAnnotationEditor::ToggleStyle()
{
    TGeometryTextAnnotation* label = GetLabel();
    if (!label || m_noGeometry)
        return;
    const std::int32_t style = label->EffectiveStyle();
    if (m_styles.empty() || m_altStyles.empty())
        return;
    const std::vector<std::int32_t>* from = &m_styles;
    const std::vector<std::int32_t>* to = &m_altStyles;
    std::ptrdiff_t position = PositionIn(m_styles, style);
    if (position < 0)
    {
        std::swap(from, to);
        position = PositionIn(m_altStyles, style);
    }
    if (position < 0)
        return;
    if (static_cast<std::size_t>(position) < to->size())
    {
        label->SetStyle((*to)[static_cast<std::size_t>(position)]);
        // The new style can change the text's size, so the label is fitted before its leaders are
        // updated.
        Fit(*label);
        annotation::UpdateLeaders(*label);
        AddToRedraw(*label);
    }
    ReportRedraw();
}
