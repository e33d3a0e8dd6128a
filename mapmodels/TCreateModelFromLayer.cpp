/*
 * Runs the import of map layers in three virtual steps: the layer list becomes a model script, the
 * script fills a work entity, and the work entity's collections are added to the target layers.
 * DoIt calls the steps in that order and stops at the first of the two reading steps that leaves
 * an error. The steps share the work entity, the model script, the error code and two flags, one
 * for a layer read in part and one for a missing target, which DoIt turns into error codes once
 * the transfer is over. The helpers for points, lines and progress walks serve derived builders
 * that replace the transfer step. Message handlers run in the middle of long loops, so objects
 * used across a pump are held through handles and tested again afterwards.
 */
#include "mapmodels/TCreateModelFromLayer.h"

#include "graphics/TRectEntity.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PropertyRefusals.h"
#include "kernel/PublishedProperties.h"
#include "kernel/Ref.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "kernel/TWorld.h"
#include "kernel/ValueText.h"
#include "layers/TModelByScriptCreator.h"
#include "layers/TModelScript.h"
#include "layers/TModelScriptCreator.h"
#include "mapmodels/TransferItems.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TRegister.h"

#include <exception>

namespace {

// The seven list properties and their "No..." partners behave differently on reading: a list
// getter creates the list when it is absent, while the "No..." getter only looks. Code that wants
// to know whether a model exists should ask the latter.
constexpr kernel::PropInfo kCreateModelFromLayerProperties[] = {
    kernel::Property<&TCreateModelFromLayer::GetComment, &TCreateModelFromLayer::SetComment>("Comment"),
    kernel::Property<&TCreateModelFromLayer::GetDirectory, &TCreateModelFromLayer::SetDirectory>("Directory"),
    kernel::Property<&TCreateModelFromLayer::GetLinesLayer, &TCreateModelFromLayer::SetLinesLayer>("LinesLayer"),
    kernel::Property<&TCreateModelFromLayer::GetAreasLayer, &TCreateModelFromLayer::SetAreasLayer>("AreasLayer"),
    kernel::Property<&TCreateModelFromLayer::GetPointsLayer, &TCreateModelFromLayer::SetPointsLayer>("PointsLayer"),
    kernel::Property<&TCreateModelFromLayer::GetTextsLayer, &TCreateModelFromLayer::SetTextsLayer>("TextsLayer"),
    kernel::Property<&TCreateModelFromLayer::GetDataModel, &TCreateModelFromLayer::SetDataModel>("DataModel"),
    kernel::ReadOnly<&TCreateModelFromLayer::GetTransferModel>("TransferModel"),
    kernel::ReadOnly<&TCreateModelFromLayer::GetAreaTransferModel>("AreaTransferModel"),
    kernel::ReadOnly<&TCreateModelFromLayer::GetLineTransferModel>("LineTransferModel"),
    kernel::ReadOnly<&TCreateModelFromLayer::GetPointTransferModel>("PointTransferModel"),
    kernel::ReadOnly<&TCreateModelFromLayer::GetAreaGroupTransferModel>("AreaGroupTransferModel"),
    kernel::ReadOnly<&TCreateModelFromLayer::GetLineGroupTransferModel>("LineGroupTransferModel"),
    kernel::ReadOnly<&TCreateModelFromLayer::GetPointGroupTransferModel>("PointGroupTransferModel"),
    kernel::ReadOnly<&TCreateModelFromLayer::GetNoTransferModel>("NoTransferModel"),
    kernel::ReadOnly<&TCreateModelFromLayer::GetNoAreaTransferModel>("NoAreaTransferModel"),
    kernel::ReadOnly<&TCreateModelFromLayer::GetNoLineTransferModel>("NoLineTransferModel"),
    kernel::ReadOnly<&TCreateModelFromLayer::GetNoPointTransferModel>("NoPointTransferModel"),
    kernel::ReadOnly<&TCreateModelFromLayer::GetNoAreaGroupTransferModel>("NoAreaGroupTransferModel"),
    kernel::ReadOnly<&TCreateModelFromLayer::GetNoLineGroupTransferModel>("NoLineGroupTransferModel"),
    kernel::ReadOnly<&TCreateModelFromLayer::GetNoPointGroupTransferModel>("NoPointGroupTransferModel"),
    kernel::Property<&TCreateModelFromLayer::GetFreeRegisterIfPossible,
                     &TCreateModelFromLayer::SetFreeRegisterIfPossible>("FreeRegisterIfPossible"),
    kernel::Property<&TCreateModelFromLayer::GetFilterMinX, &TCreateModelFromLayer::SetFilterMinX>("FilterMinX"),
    kernel::Property<&TCreateModelFromLayer::GetFilterMinY, &TCreateModelFromLayer::SetFilterMinY>("FilterMinY"),
    kernel::Property<&TCreateModelFromLayer::GetFilterMaxX, &TCreateModelFromLayer::SetFilterMaxX>("FilterMaxX"),
    kernel::Property<&TCreateModelFromLayer::GetFilterMaxY, &TCreateModelFromLayer::SetFilterMaxY>("FilterMaxY"),
    kernel::Property<&TCreateModelFromLayer::GetUseRectFilter, &TCreateModelFromLayer::SetUseRectFilter>(
        "UseRectFilter"),
};

/// Progress is reported, and the message queue pumped, once per this many elements.
constexpr int kProgressStep = 50;

// These texts begin with ": " because Protocol and SayTargetMissing put them straight after the
// tool's Comment.
const char* const kNothingRead = ": Nebyla nalezena žádná data která by stála za import";
const char* const kNoLinesLayer = ": Není nastavena entita pro linie";
const char* const kNoAreasLayer = ": Není nastavena entita pro plochy";
const char* const kNoPointsLayer = ": Není nastavena entita pro body";
const char* const kNoTextsLayer = ": Není nastavena entita pro texty";

/// The name a work layer takes from the class of its first element; empty for other classes.
const char* KindNameOf(const TElement& first)
{
    // The four names returned here are the keys under which WorkCollection, TransferKind and
    // TransferTexts look the layers up, so a change must be made in both places.
    if (first.Is<TAreaCollection>())
        return "ARE";
    if (first.Is<TPolyLineCollection>())
        return "LIN";
    if (first.Is<TPointCollection>())
        return "PNT";
    if (first.Is<TTextCollection>())
        return "TXT";
    return "";
}

/// The first element of an entity child that has one; null otherwise.
TElement* FirstElementOf(TElement* child)
{
    // A null child passes through the cast as null, so the result of a failed name search can be
    // handed in directly.
    auto* entity = dynamic_cast<TEntity*>(child);
    return entity && entity->ElementsCount() > 0 ? entity->Get(0) : nullptr;
}

/// The element's dynamic property set, created when it has none.
TDynamicProperties& DynamicSetOf(TPropertyGeometryElement& element)
{
    if (!element.GetProperties())
        element.SetProperties(kernel::NewElement<TDynamicProperties>());
    return *element.GetProperties();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCreateModelFromLayer, TTool, kCreateModelFromLayerProperties);

// --- Transfer-model lists ---

bool TCreateModelFromLayer::IsEmpty(const kernel::Ref<TStringListElement>& list)
{
    // A list that was created by a mere read of its property has no items and counts as empty, the
    // same as one that does not exist.
    return !list.Get() || list.Get()->ElementsCount() == 0;
}

// The handle is filled after creation, so later calls answer the same list. If that list has been
// freed in the meantime, the handle reads null and a new child is made.
TStringListElement* TCreateModelFromLayer::ListOf(kernel::Ref<TStringListElement>& field, const char* name)
{
    if (TStringListElement* list = field.Get())
        return list;
    auto* list = kernel::NewElement<TStringListElement>();
    if (name)
        list->SetName(name);
    AddElement(list);
    field = list;
    return list;
}

// Passing null as the name leaves this child unnamed, unlike the other six lists.
TStringListElement* TCreateModelFromLayer::GetTransferModel()
{
    return ListOf(m_transferModel, nullptr);
}

TStringListElement* TCreateModelFromLayer::GetAreaTransferModel()
{
    return ListOf(m_areaTransferModel, "AreaTransferModel");
}

TStringListElement* TCreateModelFromLayer::GetLineTransferModel()
{
    return ListOf(m_lineTransferModel, "LineTransferModel");
}

TStringListElement* TCreateModelFromLayer::GetPointTransferModel()
{
    return ListOf(m_pointTransferModel, "PointTransferModel");
}

// The group model is itself a string list element, handed out as a TEntity: its children are
// expected to be lists, and GroupModelOf finds them by name.
TEntity* TCreateModelFromLayer::GetAreaGroupTransferModel()
{
    return ListOf(m_areaGroupTransferModel, "AreaGroupTransferModel");
}

TEntity* TCreateModelFromLayer::GetLineGroupTransferModel()
{
    return ListOf(m_lineGroupTransferModel, "LineGroupTransferModel");
}

TEntity* TCreateModelFromLayer::GetPointGroupTransferModel()
{
    return ListOf(m_pointGroupTransferModel, "PointGroupTransferModel");
}

// --- Run ---

void TCreateModelFromLayer::Protocol(const std::string& text)
{
    PostTextMsg(tm_Protocol, m_comment + text);
}

std::string TCreateModelFromLayer::ReadProperty(TElement& element, const std::string& name)
{
    return mapmodels::ReadPropertyText(element, name);
}

bool TCreateModelFromLayer::ReadWholeNumber(TElement& element, const std::string& name, const std::string& what,
                                            std::int32_t& value)
{
    const std::string text = ReadProperty(element, name);
    // The result is zeroed before the blank test, so an empty text or one of spaces and tabs
    // answers true with 0 and not with whatever the caller had in the variable. "12" gives 12 and
    // true.
    value = 0;
    if (text.find_first_not_of(" \t") == std::string::npos)
        return true;
    if (kernel::TryStrToLongInt(text, value))
        return true;
    RefuseValue(element, what, text);
    return false;
}

void TCreateModelFromLayer::RefuseValue(TElement& element, const std::string& what, const std::string& text)
{
    // Note answers false when nobody is collecting refusals, and then the box appears at once.
    // During TransferData the collector in DoIt takes the value, and the user sees a single
    // summary.
    if (!kernel::PropertyRefusals::Note(element, what, text))
        platform::Notify().ShowError(m_comment + ": vlastnost " + what + " prvku " + element.ClassName() +
                                     " nelze nastavit na hodnotu \"" + text + "\".");
}

TDynamicProperties& TCreateModelFromLayer::DynamicSet(TPropertyGeometryElement& element)
{
    return DynamicSetOf(element);
}

// An item A=B reads A from the source and writes B on the target. With dynamicItems, DYNAMIC=X
// reads X and writes X; without it, "DYNAMIC" is read as an ordinary property name. The "@" prefix
// has no special meaning here, unlike in ApplyTransferModel.
void TCreateModelFromLayer::CopyAttributes(TElement& source, TElement& target, TStringListElement& model,
                                           bool dynamicItems)
{
    for (int i = 0; i < model.Count(); ++i)
    {
        const TStringElement* item = model.GetSElems(i);
        if (!item || WritesALink(target, *item))
            continue;
        try
        {
            const bool dynamic = dynamicItems && item->GetName() == "DYNAMIC";
            // The dynamic set has to exist before the write below, which goes by name and may find
            // no published property called X.
            if (dynamic && target.Is<TPropertyGeometryElement>())
                DynamicSetOf(static_cast<TPropertyGeometryElement&>(target));
            target.SetPropertyStringByName(item->GetValue(),
                                           ReadProperty(source, dynamic ? item->GetValue() : item->GetName()));
        }
        catch (const std::exception&)
        {
            // A value the property does not take leaves it as it was.
        }
    }
}

void TCreateModelFromLayer::SayTargetMissing(const char* missingTarget)
{
    // Only a flag is set, not the error code: TransferData ends by setting the error to 0, which
    // would wipe a code set here. DoIt reads the flag after the transfer.
    m_targetMissing = true;
    platform::Notify().ShowError(m_comment + missingTarget);
}

void TCreateModelFromLayer::CopyPointsAs(const kernel::ElementClass& pointClass, TStringListElement& model)
{
    // The layer is tested before the collection, so a missing PointsLayer is reported even when no
    // points were read.
    TEntity* layer = GetPointsLayer();
    if (!layer)
    {
        SayTargetMissing(kNoPointsLayer);
        return;
    }
    TEntity* points = WorkCollection("PNT", TPointCollection::StaticClass());
    for (int i = 0; points && i < points->ElementsCount(); ++i)
    {
        auto* element = dynamic_cast<TGeometryElement*>(points->Get(i));
        if (!element)
            continue;
        // The smart pointer owns the new element until the cast shows that it can carry geometry;
        // an instance of another class is dropped with it and the point is skipped.
        kernel::ElementPtr<TElement> created(pointClass.CreateInstance());
        auto* point = dynamic_cast<TGeometryElement*>(created.get());
        if (!point)
            continue;
        created.release();
        // The geometry goes in before the element is added, because a rectangle layer grows its
        // extent from the element at the moment of adding.
        point->SetGeometry(element->GetGeometry());
        AddTo(*layer, point);
        CopyAttributes(*element, *point, model, false);
    }
}

void TCreateModelFromLayer::WalkWithProgress(TEntity& list, const std::function<bool()>& alive,
                                             const std::function<void(TElement&)>& visit)
{
    // The list is reached through a handle on each pass, since the visitor or a pumped handler may
    // free it.
    kernel::Ref<TEntity> source(&list);
    if (list.ElementsCount() > kProgressStep)
        SetMaxProgress(list.ElementsCount() - 1);
    for (int i = 0; source.Get() && alive() && i < source.Get()->ElementsCount(); ++i)
    {
        // With 120 elements the maximum is 119 and the position moves at 0, 50 and 100. With 50 or
        // fewer the maximum is left alone and the queue is pumped once, at index 0.
        if (i % kProgressStep == 0)
        {
            SetProgress(i);
            kernel::PumpMessages();
            // The loop condition was checked before the pump, so its three parts are checked
            // again: a handler may have freed the list, ended what alive watches, or shortened the
            // list below i.
            if (!source.Get() || !alive() || i >= source.Get()->ElementsCount())
                break;
        }
        if (TElement* element = source.Get()->Get(i))
            visit(*element);
    }
}

void TCreateModelFromLayer::AddAllTo(TEntity& layer, TEntity& elements)
{
    // The elements go in together and the extent is recomputed once at the end, whereas AddTo
    // extends it element by element.
    layer.AddAllFrom(&elements);
    if (layer.Is<TRectEntity>())
        static_cast<TRectEntity&>(layer).ResetAndUpdate();
}

void TCreateModelFromLayer::AddTo(TEntity& layer, TElement* element)
{
    if (layer.Is<TRectEntity>())
        static_cast<TRectEntity&>(layer).AddAndUpdateRect(element);
    else
        layer.AddElement(element);
}

TEntity* TCreateModelFromLayer::WorkCollection(const char* layerName, const kernel::ElementClass& collectionClass)
{
    TRectEntity* work = GetWorkEntity();
    auto* layer = work ? dynamic_cast<TEntity*>(work->FindElementName(layerName)) : nullptr;
    // Only the first element of the named layer is considered. No work entity, no layer of that
    // name, an empty layer and a first element of another class all give null.
    TElement* first = layer && layer->ElementsCount() > 0 ? layer->Get(0) : nullptr;
    return first && first->InheritsFrom(collectionClass) ? static_cast<TEntity*>(first) : nullptr;
}

bool TCreateModelFromLayer::TransferLines()
{
    TEntity* lines = WorkCollection("LIN", TPolyLineCollection::StaticClass());
    if (!lines)
        return false;
    TEntity* layer = GetLinesLayer();
    if (!layer)
    {
        // True means that a "LIN" collection was found, not that it was moved: a missing layer
        // also answers true, and the failure travels through the missing-target flag.
        SayTargetMissing(kNoLinesLayer);
        return true;
    }
    // This is true for an absent list as well as an empty one, so past this point
    // GetLineTransferModel answers an existing list with items and creates nothing.
    if (GetNoLineTransferModel())
    {
        AddAllTo(*layer, *lines);
        return true;
    }
    // The walk pumps messages, so the layer and the model are held by handles and the walk ends as
    // soon as either is gone.
    kernel::Ref<TEntity> target(layer);
    kernel::Ref<TStringListElement> model(GetLineTransferModel());
    WalkWithProgress(
        *lines, [&] { return target.Get() && model.Get(); },
        [&](TElement& line) {
            TStringListElement& items = *model.Get();
            // The line is both source and target, so the order of items matters: with A=B followed
            // by B=C, the second item reads the B just written, and C ends up with the value of A.
            // "DYNAMIC" and "@" get no special treatment in this pass.
            for (int k = 0; k < items.Count(); ++k)
                if (const TStringElement* item = items.GetSElems(k); item && !WritesALink(line, *item))
                {
                    try
                    {
                        line.SetPropertyStringByName(item->GetValue(), ReadProperty(line, item->GetName()));
                    }
                    catch (const std::exception&)
                    {
                        // A value the property does not take leaves it as it was.
                    }
                }
            AddTo(*target.Get(), &line);
        });
    return true;
}

void TCreateModelFromLayer::AdoptWorkEntity(TRectEntity* work)
{
    // Passing the current work entity changes nothing, and passing null frees the current one and
    // leaves none. The handle is cleared before the old entity is freed, so the member does not
    // refer to it during the freeing.
    if (TRectEntity* previous = m_work.Get(); previous && previous != work)
    {
        m_work = nullptr;
        FreeElement(previous);
    }
    if (work && !m_work.Get())
    {
        AddElement(work);
        m_work = work;
    }
}

void TCreateModelFromLayer::DoIt()
{
    TTool::DoIt();
    // The set is keyed by item address, so it must be emptied for each run: an address kept from
    // an earlier run could suppress the report of an item now living there, and repeated runs
    // would stay silent.
    m_reportedLinks.clear();
    m_notReadWhole = false;
    m_targetMissing = false;
    StartProgress(m_comment, 0, 0);
    // The progress window closes however the run ends: left open, it stayed on the screen after the work was done.
    struct ProgressEnd
    {
        TCreateModelFromLayer* tool;
        // Handlers pumped during the run may destroy the tool itself; this guard keeps the
        // destructor from calling EndProgress on a tool that is gone.
        kernel::Alive alive;
        ~ProgressEnd()
        {
            if (alive)
                tool->EndProgress();
        }
    } progressEnd{this, kernel::Alive(this)};
    SetProgressText("čtení dat...");
    kernel::PumpMessages();
    ReadData();
    // Both reading steps set the error to 1 on entry and clear it only when they reach their end,
    // so an early return inside them stops the run here.
    if (GetError() > 0)
        return;
    LoadData();
    if (GetError() > 0)
        return;
    SetProgressText("přenos do modelu...");
    kernel::PumpMessages();
    {
        // A layer column holding a word where the target takes a number would show a box per element: the values
        // refused are said once, and the run answers that the model is not whole.
        kernel::PropertyRefusals refusals;
        TransferData();
        // A kind left in the work entity for want of its layer: the model lacks all of it.
        if (GetError() == 0 && m_targetMissing)
            SetError(kTargetLayerMissing);
        // An earlier error keeps its code: a run with both a missing layer and refused values
        // answers kTargetLayerMissing, yet the box with the refusals is still shown.
        if (refusals.Count() > 0)
        {
            if (GetError() == 0)
                SetError(kValuesRefused);
            platform::Notify().ShowError((m_comment.empty() ? std::string("Přenos") : m_comment + ": přenos") +
                                         " atributů nebyl úplný: " + refusals.Summary());
        }
    }
    // What was read has moved; a layer read only in part still makes the run a failure for the caller.
    if (GetError() == 0 && m_notReadWhole)
        SetError(kLayerNotReadWhole);
    if (!m_freeRegisterIfPossible || !World)
        return;
    // Only what no layer or model holds any more leaves the register: the elements moved into the target layers
    // keep their slots, and so their attribute tables.
    TObjectModel* objectModel = World->GetObjectModel();
    if (auto* attributeRegister = objectModel ? objectModel->FindElementClass<TRegister>() : nullptr)
        attributeRegister->FreeUnheldObjects();
}

void TCreateModelFromLayer::ReadData()
{
    // The error starts at 1 so that a missing DataModel needs no code of its own.
    SetError(1);
    TStringListElement* dataModel = m_dataModel.Get();
    if (!dataModel)
        return;
    auto creator = kernel::MakeElement<TModelScriptCreator>();
    creator->SetInput(dataModel);
    creator->SetDataDirectory(m_directory);
    creator->DoIt();
    // The script of the previous run is released first, with the handle cleared before the element
    // is freed.
    if (TModelScript* previous = m_modelScript.Get())
    {
        m_modelScript = nullptr;
        FreeElement(previous);
    }
    // When the creator yields no model script, the error still becomes 0 below; the empty handle
    // then makes LoadData answer 1.
    if (TElement* output = creator->GetOutput(); output && output->Is<TModelScript>())
    {
        AddElement(output);
        m_modelScript = static_cast<TModelScript*>(output);
    }
    SetError(0);
}

void TCreateModelFromLayer::LoadData()
{
    SetError(1);
    m_notReadWhole = false;
    TModelScript* script = m_modelScript.Get();
    if (!script)
        return;
    TRectEntity* work = m_work.Get();
    // An existing work entity is emptied and reused, not replaced, so references to it from
    // elsewhere stay valid between runs.
    if (work)
    {
        work->FreeAll();
        work->ResetAndUpdate();
    }
    else
    {
        work = kernel::NewElement<TRectEntity>();
        AddElement(work);
        m_work = work;
    }
    auto builder = kernel::MakeElement<TModelByScriptCreator>();
    builder->SetInput(script);
    builder->SetOutput(work);
    // The four bounds count only when the flag is on; otherwise the builder is not given them at
    // all.
    if (m_useRectFilter)
    {
        builder->SetMinX(m_filterMinX);
        builder->SetMinY(m_filterMinY);
        builder->SetMaxX(m_filterMaxX);
        builder->SetMaxY(m_filterMaxY);
        builder->SetCutLayer(true);
    }
    builder->DoIt();
    // A builder error does not fail this step. It is remembered, so that what was read can still
    // be transferred, and DoIt reports it at the end.
    m_notReadWhole = builder->GetError() != 0;
    builder.reset();
    // The local pointer does not notice if the entity is freed while the builder runs, so the
    // handle is asked before the pointer is used again.
    if (!m_work.Get())
        return;
    // Children are named by content, not by origin: two layers whose first elements are line
    // collections both become "LIN". A child that is empty or starts with another class keeps its
    // name.
    for (int i = 0; i < work->ElementsCount(); ++i)
    {
        TElement* first = FirstElementOf(work->Get(i));
        if (!first)
            continue;
        if (const std::string name = KindNameOf(*first); !name.empty())
            work->Get(i)->SetName(name);
    }
    SetError(0);
}

void TCreateModelFromLayer::TransferData()
{
    SetError(1);
    TRectEntity* work = m_work.Get();
    if (!work || work->ElementsCount() == 0)
    {
        Protocol(kNothingRead);
        return;
    }
    // The model members are passed directly, not through their getters, which would create empty
    // lists as children of the tool just by being asked.
    TransferKind("LIN", TPolyLineCollection::StaticClass(), m_linesLayer.Get(), kNoLinesLayer,
                 m_lineGroupTransferModel.Get(), GetNoLineGroupTransferModel(), m_lineTransferModel.Get(),
                 GetNoLineTransferModel());
    TransferKind("ARE", TAreaCollection::StaticClass(), m_areasLayer.Get(), kNoAreasLayer,
                 m_areaGroupTransferModel.Get(), GetNoAreaGroupTransferModel(), m_areaTransferModel.Get(),
                 GetNoAreaTransferModel());
    TransferKind("PNT", TPointCollection::StaticClass(), m_pointsLayer.Get(), kNoPointsLayer,
                 m_pointGroupTransferModel.Get(), GetNoPointGroupTransferModel(), m_pointTransferModel.Get(),
                 GetNoPointTransferModel());
    TransferTexts();
    // The error is cleared even when a kind found no target layer, so that the remaining kinds
    // count as done; DoIt sets the code for the missing one.
    SetError(0);
}

void TCreateModelFromLayer::TransferKind(const char* layerName, const kernel::ElementClass& collectionClass,
                                         TEntity* target, const char* missingTarget, TEntity* groupModels,
                                         bool noGroupModels, TStringListElement* plainModel, bool noPlainModel)
{
    TRectEntity* work = m_work.Get();
    TElement* first = work ? FirstElementOf(work->FindElementName(layerName)) : nullptr;
    // A kind that was not read returns before the target is looked at, so an unset layer is
    // reported only when there are elements for it. The class test also justifies the cast below.
    if (!first || !first->InheritsFrom(collectionClass))
        return;
    if (!target)
    {
        SayTargetMissing(missingTarget);
        return;
    }
    TransferCollection(static_cast<TGeometryElementCollection*>(first), target, groupModels, noGroupModels, plainModel,
                       noPlainModel);
}

void TCreateModelFromLayer::TransferTexts()
{
    TRectEntity* work = m_work.Get();
    TElement* first = work ? FirstElementOf(work->FindElementName("TXT")) : nullptr;
    if (!first || !first->Is<TTextCollection>())
        return;
    TEntity* target = m_textsLayer.Get();
    if (!target)
    {
        SayTargetMissing(kNoTextsLayer);
        return;
    }
    // Texts have no transfer model, so they go over in one piece with their attributes unchanged.
    target->AddAllFrom(first);
    if (target->Is<TRectEntity>())
        static_cast<TRectEntity*>(target)->ResetAndUpdate();
}

void TCreateModelFromLayer::TransferCollection(TGeometryElementCollection* collection, TEntity* target,
                                               TEntity* groupModels, bool noGroupModels, TStringListElement* plainModel,
                                               bool noPlainModel)
{
    if (!collection || !target)
        return;
    // With no items in either model there is nothing to apply per element, so the collection goes
    // over in one step, without progress or pumping.
    if (noPlainModel && noGroupModels)
    {
        target->AddAllFrom(collection);
        if (target->Is<TRectEntity>())
            static_cast<TRectEntity*>(target)->ResetAndUpdate();
        return;
    }
    // The queue is pumped below: a handler may free what this loop walks, so all of it is held by handles.
    kernel::Ref<TGeometryElementCollection> source(collection);
    kernel::Ref<TEntity> destination(target);
    kernel::Ref<TEntity> groups(groupModels);
    kernel::Ref<TStringListElement> plain(plainModel);
    if (collection->ElementsCount() > kProgressStep)
    {
        SetMaxProgress(collection->ElementsCount() - 1);
        kernel::PumpMessages();
    }
    for (int i = 0; source.Get() && destination.Get() && i < source.Get()->ElementsCount(); ++i)
    {
        if (i % kProgressStep == 0)
        {
            SetProgress(i);
            kernel::PumpMessages();
            if (!source.Get() || !destination.Get() || i >= source.Get()->ElementsCount())
                break;
        }
        TElement* element = source.Get()->Get(i);
        if (!element)
            continue;
        TStringListElement* model = nullptr;
        // The choice is made by kind, not by element: once group models exist, an element whose
        // group is blank or has no list moves with its attributes unchanged and does not fall back
        // to the plain model.
        if (noGroupModels)
            model = plain.Get();
        else if (TEntity* groupEntity = groups.Get())
            model = GroupModelOf(*element, *groupEntity);
        // The model is applied before the element joins the target, so the layer receives it with
        // its attributes already set.
        if (model)
            ApplyTransferModel(*element, *model);
        if (TEntity* layer = destination.Get(); layer->Is<TRectEntity>())
            static_cast<TRectEntity*>(layer)->AddAndUpdateRect(element);
        else
            layer->AddElement(element);
    }
}

TStringListElement* TCreateModelFromLayer::GroupModelOf(TElement& element, TEntity& groupModels)
{
    // The group is matched as text: an element whose Group reads "7" gets the child list named
    // "7". A child of that name that is not a string list counts as not found.
    const std::string group = mapmodels::ReadPropertyText(element, "Group");
    if (group.empty())
        return nullptr;
    TElement* found = groupModels.FindElementName(group);
    return found && found->Is<TStringListElement>() ? static_cast<TStringListElement*>(found) : nullptr;
}

bool TCreateModelFromLayer::WritesALink(TElement& element, const TStringElement& item)
{
    if (!mapmodels::HoldsAnElement(element, item.GetValue()))
        return false;
    // The insertion succeeds only the first time an item is met, so an item skipped on 1000
    // elements gives one protocol line, while the answer is true for each of them.
    if (m_reportedLinks.insert(&item).second)
        Protocol(": " + mapmodels::SkippedLinkItemText(item));
    return true;
}

void TCreateModelFromLayer::ApplyTransferModel(TElement& element, TStringListElement& model)
{
    // Elements that cannot carry a dynamic set leave this null; "DYNAMIC" and "@" items are then
    // skipped, not written to a published property.
    auto* withSet = element.Is<TPropertyGeometryElement>() ? static_cast<TPropertyGeometryElement*>(&element) : nullptr;
    for (int i = 0; i < model.Count(); ++i)
    {
        const TStringElement* item = model.GetSElems(i);
        if (!item)
            continue;
        const std::string& name = item->GetName();
        const std::string& value = item->GetValue();
        try
        {
            // DYNAMIC=Width reads Width and stores it as dynamic Width. @Width=W reads Width, with
            // the "@" cut off by substr(1), and stores it as dynamic W. Width=W writes the
            // element's own property W. Items run in list order on the same element, so a later
            // item can read what an earlier one wrote.
            if (name == "DYNAMIC")
            {
                if (withSet)
                    DynamicSetOf(*withSet).SetPropertyStringByName(value, mapmodels::ReadPropertyText(element, value));
            }
            else if (!name.empty() && name.front() == '@')
            {
                if (withSet)
                    DynamicSetOf(*withSet).SetPropertyStringByName(value, mapmodels::ReadPropertyText(element, name.substr(1)));
            }
            else if (!WritesALink(element, *item))
                element.SetPropertyStringByName(value, mapmodels::ReadPropertyText(element, name));
        }
        catch (const std::exception&)
        {
            // A value the property does not take leaves it as it was; the transfer goes on.
        }
    }
}
