/*
 * Brings an annotation layer into line with the input in four passes over the layer that
 * PrepareLayer sets up. DetachPass takes geometries without a fitting input object out of their
 * labels, ReanchorPass turns lost anchors back into geometries, AnnotatePass makes the labels that
 * are wanting, and CheckPass frees labels that annotate nothing and refits the rest. The order
 * matters: a label must have its geometry back before AnnotatePass looks for unlabelled objects,
 * or the object would get a second label, and labels without content may go only after both passes
 * had their turn.
 */
#include "editing/TCreateTextAnnotation.h"

#include "editing/ActivityGuard.h"
#include "editing/GeometryAnnotation.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "outside/symbol/TBGIFont.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <cctype>
#include <limits>
#include <vector>

namespace {

constexpr kernel::PropInfo kCreateTextAnnotationProperties[] = {
    kernel::Property<&TCreateTextAnnotation::GetElementClassName, &TCreateTextAnnotation::SetElementClassName>(
        "ElementClassName"),
    kernel::Property<&TCreateTextAnnotation::GetPropertyName, &TCreateTextAnnotation::SetPropertyName>("PropertyName"),
    kernel::Property<&TCreateTextAnnotation::GetAltPropertyName, &TCreateTextAnnotation::SetAltPropertyName>(
        "AltPropertyName"),
    kernel::Property<&TCreateTextAnnotation::GetStyle, &TCreateTextAnnotation::SetStyle>("Style"),
    kernel::Property<&TCreateTextAnnotation::GetAltStyle, &TCreateTextAnnotation::SetAltStyle>("AltStyle"),
    kernel::Property<&TCreateTextAnnotation::GetStyle1, &TCreateTextAnnotation::SetStyle1>("Style1"),
    kernel::Property<&TCreateTextAnnotation::GetAltStyle1, &TCreateTextAnnotation::SetAltStyle1>("AltStyle1"),
    kernel::Property<&TCreateTextAnnotation::GetCheckStyle1, &TCreateTextAnnotation::SetCheckStyle1>("CheckStyle1"),
    kernel::Property<&TCreateTextAnnotation::GetCheckValue, &TCreateTextAnnotation::SetCheckValue>("CHeckValue"),
    kernel::Property<&TCreateTextAnnotation::GetNoGeometry, &TCreateTextAnnotation::SetNoGeometry>("NoGeometry"),
    kernel::Property<&TCreateTextAnnotation::GetLinkToCollection, &TCreateTextAnnotation::SetLinkToCollection>(
        "LinkToCollection"),
    kernel::Property<&TCreateTextAnnotation::GetLinkDistance, &TCreateTextAnnotation::SetLinkDistance>("LinkDistance"),
    kernel::Property<&TCreateTextAnnotation::GetByText, &TCreateTextAnnotation::SetByText>("ByText"),
};

constexpr const char* kNoDevice = "Create Annotation: No Device!";

/// The label's children are all leader lines, lost anchors or labels: it annotates nothing.
bool AnnotatesNothing(const TGeometryTextAnnotation& label)
{
    for (int i = 0; i < label.ElementsCount(); ++i)
    {
        const TElement* child = label.Get(i);
        if (child && !child->Is<TAnnotationAbscissa>() && !child->Is<TAnnotationLostAnchor>() &&
            !child->Is<TGeometryTextAnnotation>())
            return false;
    }
    // An empty label gets here as well, so CheckPass frees it too.
    return true;
}

/// The label of `layer` that holds the element, found among the element's owners.
bool HasLabelIn(const TElement& element, const TGeometryAnnotationCollection& layer)
{
    // Being held by some label is not enough: a label of the link layer may hold the same element,
    // and that must not stop this layer from getting its own.
    for (int i = 0; i < element.GetOwnersCount(); ++i)
        if (TEntity* owner = element.GetOwnerEntity(i);
            owner && owner->Is<TGeometryTextAnnotation>() && owner->IsMyOwner(&layer))
            return true;
    return false;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCreateTextAnnotation, TBGIFTool, kCreateTextAnnotationProperties);

namespace annotation {

std::int64_t LeadingNumber(const std::string& text)
{
    // Only blanks are skipped, and the first character that is no digit ends the number: "  120/3"
    // gives 120, "12a" gives 12, and "-5" gives 0.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::int64_t number = 0;
    // Below this cap, number * 10 + 9 still fits into 64 bits. Once the cap is reached further
    // digits are passed over, so a very long number stays large instead of overflowing.
    constexpr std::int64_t kCap = std::numeric_limits<std::int64_t>::max() / 10 - 10;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        number = number < kCap ? number * 10 + (text[i] - '0') : number;
    return number;
}

} // namespace annotation

void TCreateTextAnnotation::DoIt()
{
    auto* input = dynamic_cast<TEntity*>(GetInput());
    if (!input)
        return;
    SetError(0);
    // Fit measures every label on the device, so a missing one ends the run before the layer is
    // touched.
    if (!GetDevice())
    {
        SetError(1);
        platform::Notify().ShowError(kNoDevice);
        return;
    }
    editing::ActivityGuard busy(*this);
    TGeometryAnnotationCollection* layer = PrepareLayer();
    if (!layer)
        return;
    DetachPass(*layer);
    ReanchorPass(*layer);
    AnnotatePass();
    CheckPass(*layer);
    layer->Update();
    EndProgress();
    // Labels are the forester's work like any drawn line: the project counts them as a change, so leaving it asks.
    PostMsg(tm_ModelChanged);
}

TGeometryAnnotationCollection* TCreateTextAnnotation::PrepareLayer()
{
    TElement* output = GetOutput();
    // The layer of the last run is let go when Output names another one, so the tool keeps hold of
    // one layer at a time. The same layer stays a child and is refreshed in place.
    if (TGeometryAnnotationCollection* held = m_layer.Get(); held && held != output)
        FreeElement(held);
    m_layer.Reset();
    if (!output)
    {
        output = kernel::NewElement<TGeometryAnnotationCollection>();
        SetOutput(output);
    }
    auto* layer = dynamic_cast<TGeometryAnnotationCollection*>(output);
    // An Output that is no annotation layer makes DoIt stop.
    if (!layer)
        return nullptr;
    // LinkToCollection accepts any geometry collection, but only an annotation layer has labels to
    // link to. The answer is worked out once per run and read by the passes and by LinkedMain.
    m_linkMode = dynamic_cast<TGeometryAnnotationCollection*>(m_linkToCollection.Get()) != nullptr;
    if (IndexOf(layer) < 0)
        AddElement(layer);
    m_layer = layer;
    // The labels read their texts through the layer, so its settings must be in place before a
    // pass asks for a text.
    layer->SetElementClassName(m_elementClassName);
    layer->SetPropertyName(m_propertyName);
    layer->SetAltPropertyName(m_altPropertyName);
    layer->SetStyle(m_style);
    layer->SetNoGeometry(m_noGeometry);
    layer->SetByText(m_byText);
    return layer;
}

void TCreateTextAnnotation::DetachPass(TGeometryAnnotationCollection& layer)
{
    // The cast relies on DoIt having checked the type of the input.
    auto* input = static_cast<TEntity*>(GetInput());
    const kernel::ElementClass* cls = layer.GetElementClass();
    StartProgress(GetComment(), 0, layer.GetLastIndex());
    SetProgressText("kotvení divných textů ...");
    std::vector<TGeometry*> leaving;
    for (int i = 0; i < layer.ElementsCount(); ++i)
    {
        StepProgress(i, true);
        auto* label = dynamic_cast<TGeometryTextAnnotation*>(layer.Get(i));
        if (!label)
            continue;
        // The geometries are gathered first and removed afterwards, since removing one inside the
        // loop would shift the indexes it runs over.
        leaving.clear();
        for (int j = 0; j < label->ElementsCount(); ++j)
            if (auto* geometry = dynamic_cast<TGeometry*>(label->Get(j));
                geometry && (!cls || !geometry->FindClassWithOwnerInOwners(*cls, input)))
                leaving.push_back(geometry);
        for (TGeometry* geometry : leaving)
        {
            label->RemoveElement(geometry);
            // The map object that held it is gone; nothing else would ever free it.
            if (geometry->NoOwners())
                kernel::Free(geometry);
        }
    }
}

void TCreateTextAnnotation::ReanchorPass(TGeometryAnnotationCollection& layer)
{
    SetProgressText("Hledání ztracených kotev...");
    // Gathered beforehand, because the loop below adds to, removes from and frees children of the
    // same labels. An emptied reference is passed over there.
    std::vector<kernel::Ref<TAnnotationLostAnchor>> anchors;
    for (int i = 0; i < layer.ElementsCount(); ++i)
        if (auto* label = dynamic_cast<TGeometryTextAnnotation*>(layer.Get(i)))
            for (int j = 0; j < label->ElementsCount(); ++j)
                if (auto* anchor = dynamic_cast<TAnnotationLostAnchor*>(label->Get(j)))
                    anchors.emplace_back(anchor);
    // Without lost anchors the search tree over the whole input is not needed.
    if (anchors.empty())
        return;
    SetProgressText("Kotvení textů...");
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    tree->SetName("AQT");
    AddElement(tree);
    {
        auto filer = kernel::MakeElement<TAddEntityToQTree>();
        filer->SetInput(GetInput());
        filer->SetOutput(tree);
        filer->DoIt();
    }
    auto finder = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
    finder->SetInput(tree);
    finder->SetTolerance(0);
    auto* linkLayer = m_linkToCollection.Get();
    for (auto it = anchors.rbegin(); it != anchors.rend(); ++it)
    {
        TAnnotationLostAnchor* anchor = it->Get();
        if (!anchor)
            continue;
        auto* label =
            static_cast<TGeometryTextAnnotation*>(anchor->FindOwnerClass(TGeometryTextAnnotation::StaticClass()));
        if (!label)
            continue;
        finder->SetX(anchor->GetX());
        finder->SetY(anchor->GetY());
        // Cleared before each search, so the element found for the previous anchor cannot be taken
        // for this one.
        finder->SetOutput(nullptr);
        finder->DoIt();
        TElement* found = finder->GetOutput();
        // Something other than a map object lies here: the anchor stays in its label for a later
        // run.
        if (found && !found->Is<TGeometryElement>())
            continue;
        // For a multi-part area this asks for the part under the anchor, not the whole area.
        TGeometry* geometry =
            found ? static_cast<TGeometryElement*>(found)->GetSimpleGeometryByXY(anchor->GetX(), anchor->GetY(), 0)
                  : nullptr;
        // A project whose geometry could not be read leaves the leader line before the anchor that replaced it.
        const int at = label->IndexOf(anchor);
        TAnnotationAbscissa* leftover = nullptr;
        if (TElement* before = at > 0 ? label->Get(at - 1) : nullptr;
            before && &before->ClassType() == &TAnnotationAbscissa::StaticClass())
            leftover = static_cast<TAnnotationAbscissa*>(before);
        // The leader goes in ahead of its geometry. A leftover leader is taken out and added again
        // for that reason, as it would otherwise keep its old place in the label.
        if (geometry)
        {
            if (anchor->GetFous())
            {
                auto* leader = leftover ? leftover : kernel::NewElement<TAnnotationAbscissa>();
                if (leftover)
                    label->RemoveElement(leftover);
                leftover = nullptr;
                leader->SetX1(anchor->GetX());
                leader->SetY1(anchor->GetY());
                label->AddElement(leader);
            }
            label->AddElement(geometry);
        }
        // Still set when nothing lies at the anchor or the anchor asks for no leader: the old line
        // then has nothing to lead to.
        if (leftover)
            label->FreeElement(leftover);
        else if (m_linkMode)
        {
            // The main label counts only if it belongs to this run's link layer. Sharing its
            // geometry leaves the linked label something to annotate even when nothing was found
            // at the anchor, so CheckPass does not free it.
            TGeometryTextAnnotation* main = label->MainLabel();
            if (main && main->IsMyOwner(linkLayer))
                if (TGeometry* mainGeometry = main->MainGeometry())
                    label->AddElement(mainGeometry);
        }
        // The anchor has been replaced or has nothing to hold on to; either way it is done with.
        kernel::Free(anchor);
    }
    // The finder has the tree as its input, so it goes before the tree does.
    finder.reset();
    FreeElement(tree);
}

void TCreateTextAnnotation::AnnotatePass()
{
    auto* input = static_cast<TEntity*>(GetInput());
    const kernel::ElementClass* cls = m_layer->GetElementClass();
    SetMaxProgress(input->GetLastIndex());
    SetProgressText("Kontrola a doplnění textů...");
    // Without a known class no object can be chosen for a label.
    if (!cls)
        return;
    for (int i = 0; i < input->ElementsCount(); ++i)
    {
        StepProgress(i, true);
        TElement* child = input->Get(i);
        // The class must be the very same one: objects of a derived class are left out.
        if (!child || &child->ClassType() != cls || !child->Is<TGeometryElement>())
            continue;
        auto* object = static_cast<TGeometryElement*>(child);
        TGeometry* geometry = object->GetGeometry();
        if (!geometry)
        {
            // An object without geometry can carry a label only in NoGeometry mode, where the
            // label holds the object itself.
            if (m_noGeometry)
                AnnotateGeometry(object, nullptr);
            continue;
        }
        if (auto* multi = dynamic_cast<TMultiAreaElement*>(geometry))
        {
            // Each part gets its own label. In NoGeometry mode the label holds the object instead,
            // so the first part makes it and the check in AnnotateGeometry turns the other parts
            // away.
            for (int part = 0; part < multi->ElementsCount(); ++part)
                if (TAreaElement* area = multi->GetAreaElement(part))
                    AnnotateGeometry(object, area);
        }
        else
            AnnotateGeometry(object, geometry);
    }
}

void TCreateTextAnnotation::AnnotateGeometry(TElement* object, TGeometry* geometry)
{
    TGeometryAnnotationCollection* layer = m_layer.Get();
    if (!layer || !object)
        return;
    auto* objectRect = dynamic_cast<TRectEntity*>(object);
    // What the label holds: the object in NoGeometry mode, else the geometry. The search for an
    // existing label and for a main label goes by the owners of this same element.
    TRectEntity* annotated = m_noGeometry ? objectRect : geometry;
    if (!annotated || (m_noGeometry && !annotated->GetIsValid()))
        return;
    if (HasLabelIn(*annotated, *layer))
        return;

    auto* label = kernel::NewElement<TGeometryTextAnnotation>();
    label->SetVisible(!m_createHidden);
    // The label joins the layer before its text is asked for below, since the text comes through
    // the layer.
    layer->AddElement(label);
    label->AddAndUpdateRect(annotated);

    TGeometryTextAnnotation* main = nullptr;
    // The main label is the one of the link layer that already holds the same element.
    if (m_linkMode)
        main = static_cast<TGeometryTextAnnotation*>(
            annotated->FindClassWithOwnerInOwners(TGeometryTextAnnotation::StaticClass(), m_linkToCollection.Get()));
    if (main)
    {
        label->SetNoFous(true);
        if (!m_createHidden)
            label->SetVisible(main->GetVisible());
        if (main->IndexOf(label) < 0)
            main->AddElement(label);
        // A linked label shares all geometries of its main label. The annotated one is already in
        // it, which the index check notices, so it is not added twice.
        for (int i = 0; i < main->ElementsCount(); ++i)
            if (auto* shared = dynamic_cast<TGeometry*>(main->Get(i)); shared && label->IndexOf(shared) < 0)
                label->AddAndUpdateRect(shared);
    }

    if (m_noGeometry)
    {
        // A part passed in gives its reference point even though the label holds the object;
        // without one the centre of the object's rectangle serves.
        label->SetAbsRefX(geometry ? geometry->GetRefX() : objectRect->GetCenterX());
        label->SetAbsRefY(geometry ? geometry->GetRefY() : objectRect->GetCenterY());
        label->SetStyle(m_style);
    }
    else
    {
        label->SetAbsRefX(geometry->GetRefX());
        label->SetAbsRefY(geometry->GetRefY());
        if (m_checkStyle1)
        {
            const std::string text = label->GetText();
            // A text without digits counts as 0, so it reaches Style1 only when CheckValue is 0 or
            // less. An empty text never does.
            if (!text.empty() && annotation::LeadingNumber(text) >= m_checkValue)
                label->SetStyle(m_style1);
        }
    }
    if (main)
    {
        // Replaces the point set above, since a linked label takes its place from its main label.
        // Fit then moves the text left by its own width.
        label->SetAbsRefX(main->GetRefX() - m_linkDistance);
        label->SetAbsRefY(main->GetRefY());
    }
    if (!GetDevice())
        return;
    Fit(*label, main != nullptr, true);
}

void TCreateTextAnnotation::Fit(TGeometryTextAnnotation& label, bool linked, bool centre)
{
    TBGIFont& font = *GetFont();
    TBGIText& text = *GetTextRecord();
    // The first layout serves to learn the size, which decides where the text has to start.
    TDoubleRect rect = annotation::LayOutText(label, font, text);
    const double width = rect.MaxX - rect.MinX;
    const double height = rect.MaxY - rect.MinY;
    // With a reference point at 100, 100 and a text 40 wide and 10 high, a linked label starts at
    // 60, 100 and a centred one at 80, 95.
    if (linked)
        text.startX -= width;
    else if (centre)
    {
        text.startX -= width / 2;
        text.startY -= height / 2;
    }
    // The start may have moved, so the rectangle is worked out again before the label is placed by
    // it.
    rect = font.CalculateOpsanyObdelnik(text);
    annotation::PlaceLabel(label, rect, text.startX, text.startY);
}

TGeometryTextAnnotation* TCreateTextAnnotation::LinkedMain(const TGeometryTextAnnotation& label) const
{
    // Null outside link mode and for a main label of another layer. UpdateLabel then treats the
    // label as an unlinked one and leaves its reference point alone.
    if (!m_linkMode)
        return nullptr;
    TGeometryTextAnnotation* main = label.MainLabel();
    return main && main->IsMyOwner(m_linkToCollection.Get()) ? main : nullptr;
}

void TCreateTextAnnotation::UpdateLabel(TGeometryTextAnnotation& label)
{
    TGeometryTextAnnotation* main = LinkedMain(label);
    if (!m_noGeometry)
    {
        // Read before the style is reset, because the old style alone tells whether the label uses
        // the alternative pair. With AltStyle 5, AltStyle1 6 and CheckValue 10, a label of style 6
        // is set to 5 and goes back to 6 if its text is "12", but stays at 5 for "8".
        const std::int32_t style = label.GetStyle();
        const bool alt = style == m_altStyle || (m_checkStyle1 && style == m_altStyle1);
        label.SetStyle(alt ? m_altStyle : 0);
        if (m_checkStyle1)
        {
            const std::string text = label.GetText();
            if (!text.empty() && annotation::LeadingNumber(text) >= m_checkValue)
                label.SetStyle(alt ? m_altStyle1 : m_style1);
        }
    }
    // Fit takes the width off a linked label every time, so the point must be set anew first. With
    // the main label at 500, a distance of 30 and a width of 40, the text starts at 430 after
    // every run.
    if (main)
    {
        label.SetAbsRefX(main->GetRefX() - m_linkDistance);
        label.SetAbsRefY(main->GetRefY());
    }
    if (!GetDevice())
        return;
    // No centring here: the label was centred when it was made, and doing it again would move it
    // by half its size at every check.
    Fit(label, main != nullptr, false);
}

void TCreateTextAnnotation::CheckPass(TGeometryAnnotationCollection& layer)
{
    SetMaxProgress(layer.GetLastIndex());
    SetProgressText("Kontrola rektů a fousů...");
    // Backwards, because freeing a label moves the later ones down by one.
    for (int i = layer.GetLastIndex(); i >= 0; --i)
    {
        StepProgress(i, true);
        auto* label = dynamic_cast<TGeometryTextAnnotation*>(layer.Get(i));
        if (!label)
            continue;
        if (AnnotatesNothing(*label))
        {
            layer.FreeElement(label);
            continue;
        }
        UpdateLabel(*label);
        // A label that holds the object itself has no leader lines to bring up to date.
        if (m_noGeometry)
            continue;
        // Comes after UpdateLabel, so the leaders are brought up to date for the label's new
        // rectangle.
        annotation::UpdateLeaders(*label);
        if (TGeometryTextAnnotation* main = m_linkMode ? label->MainLabel() : nullptr)
            annotation::UpdateLeaders(*main);
    }
}
