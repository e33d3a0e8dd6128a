/*
 * Copies listed property values from source objects onto the target objects found at the same
 * place. DoIt first asks RefusalText whether the settings allow a run, then has BuildSourceTree
 * index the source layer, and for each geometry object of the target asks the shared PointSearch
 * for a source object, which Transfer copies from item by item. Messages are pumped during the
 * run, so handlers may delete or change the layers; the references are therefore read again
 * instead of being held as plain pointers. The tree has to be built before the search gets its
 * input, because each build frees the previous tree.
 */
#include "mapmodels/TTransferLineAttributes.h"

#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PropertyRefusals.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "mapmodels/PointSearchTree.h"
#include "mapmodels/TransferItems.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TGeometryElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <algorithm>
#include <exception>
#include <string>

namespace {

constexpr kernel::PropInfo kTransferLineAttributesProperties[] = {
    kernel::Property<&TTransferLineAttributes::GetSourceLevel, &TTransferLineAttributes::SetSourceLevel>("SourceLevel"),
    kernel::Property<&TTransferLineAttributes::GetTargetLevel, &TTransferLineAttributes::SetTargetLevel>("TargetLevel"),
    kernel::Property<&TTransferLineAttributes::GetTolerance, &TTransferLineAttributes::SetTolerance>("Tolerance"),
    kernel::ReadOnly<&TTransferLineAttributes::GetTransferModel>("TransferModel"),
    kernel::Property<&TTransferLineAttributes::GetSilentMode, &TTransferLineAttributes::SetSilentMode>("SilentMode"),
};

/// The progress position is moved, and the message queue pumped, once per this many target elements.
constexpr int kProgressStep = 50;

const char* const kNoLayer = "Nebyla nastavena zdrojová nebo cílová vrstva - The end";
const char* const kEmptyLayer = "Zdrojová nebo cílová vrstva neobsahuje žádné linie - The end";
const char* const kNoAttributes = "Nejsou definovány atributy pro přenos - The end";
const char* const kDone = "Asi hotovo (teda jako přenos Atributů)";

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTransferLineAttributes, TTool, kTransferLineAttributesProperties);

// Makes the list on the first read and keeps it as a child of the tool. RefusalText looks at
// m_transferModel directly, so checking the settings does not create an empty list.
TStringListElement* TTransferLineAttributes::GetTransferModel()
{
    if (TStringListElement* model = m_transferModel.Get())
        return model;
    auto* model = kernel::NewElement<TStringListElement>();
    AddElement(model);
    m_transferModel = model;
    return model;
}

std::string TTransferLineAttributes::RefusalText() const
{
    // The tests run in this order because the emptiness test needs both layers to exist. An
    // attribute list nobody has read yet is null and counts as empty.
    TEntity* source = m_sourceLevel.Get();
    TEntity* target = m_targetLevel.Get();
    if (!source || !target)
        return kNoLayer;
    if (source->NoElements() || target->NoElements())
        return kEmptyLayer;
    if (!m_transferModel.Get() || m_transferModel.Get()->NoElements())
        return kNoAttributes;
    return {};
}

void TTransferLineAttributes::BuildSourceTree(TEntity& source)
{
    StartProgress("Příprava zdrojové vrstvy...", 0, 0);
    // The new tree is complete before the old one is freed, so m_sourceTree keeps a usable tree
    // while the layer is being indexed.
    TRectEntityQTree* tree = mapmodels::NewPointSearchTree(source, m_tolerance, "Source QT");
    // The tool keeps its tree as a child, in place of the previous run's.
    if (TRectEntityQTree* previous = m_sourceTree.Get())
        FreeElement(previous);
    AddElement(tree);
    m_sourceTree = tree;
    EndProgress();
}

TFindRectEntityInQTreeByXY& TTransferLineAttributes::PointSearch()
{
    // One search object serves all runs. It still carries the settings of the last run, which is
    // why DoIt sets its input and tolerance again before the loop.
    if (TFindRectEntityInQTreeByXY* search = m_pointSearch.Get())
        return *search;
    auto* search = kernel::NewElement<TFindRectEntityInQTreeByXY>();
    AddElement(search);
    m_pointSearch = search;
    return *search;
}

void TTransferLineAttributes::Transfer(TElement& source, TElement& target, TStringListElement& model)
{
    for (int i = 0; i < model.Count(); ++i)
    {
        // An item "A=B" reads property A of the source and writes its text to property B of the
        // target, so the two layers may name the same attribute differently.
        const TStringElement* item = model.GetSElems(i);
        if (!item)
            continue;
        if (mapmodels::HoldsAnElement(target, item->GetValue()))
        {
            // insert answers true only the first time an item is seen. With 200 target objects
            // holding an element in that property, the protocol gets one line, not 200. The key is
            // the item's address, so two items with equal text are reported separately.
            if (m_reportedLinks.insert(item).second)
                PostTextMsg(tm_Protocol, GetName() + ": " + mapmodels::SkippedLinkItemText(*item));
            continue;
        }
        try
        {
            target.SetPropertyStringByName(item->GetValue(), mapmodels::ReadPropertyText(source, item->GetName()));
        }
        catch (const std::exception&)
        {
            // A value the property does not take leaves it as it was; the other items still apply.
        }
    }
}

void TTransferLineAttributes::DoIt()
{
    SetError(0);
    if (const std::string refusal = RefusalText(); !refusal.empty())
    {
        SetError(1);
        platform::Notify().ShowError(refusal);
        return;
    }
    // The set holds plain addresses of items, which mean nothing once the list has changed between
    // runs.
    m_reportedLinks.clear();
    // Message handlers run while the queue is pumped; the layers and the model are looked at again after each pump.
    kernel::Ref<TEntity> source(m_sourceLevel.Get());
    // The loop works on these local references, so a handler that assigns another TargetLevel does
    // not switch layers in the middle of the run.
    kernel::Ref<TEntity> target(m_targetLevel.Get());
    BuildSourceTree(*source.Get());
    // BuildSourceTree has already closed its own progress, so leaving here keeps none open.
    if (!source.Get() || !target.Get())
        return;

    StartProgress("Přenos atributů z vrstvy " + source.Get()->GetName() + " do " + target.Get()->GetName(), 0,
                  target.Get()->GetLastIndex());
    TFindRectEntityInQTreeByXY& search = PointSearch();
    // A source layer whose column holds a word where the target takes a number would show a box per line: the
    // values refused are said once, at the end, and the run answers that it is not whole.
    kernel::PropertyRefusals refusals;
    search.SetInput(m_sourceTree.Get());
    search.SetTolerance(m_tolerance);
    int transferred = 0;
    for (int i = 0; target.Get() && i < target.Get()->ElementsCount(); ++i)
    {
        // True for i = 0, 50, 100 and so on, so messages are pumped once even before the first
        // object is handled.
        if (i % kProgressStep == 0)
        {
            SetProgress(i);
            kernel::PumpMessages();
            // A handler may have deleted the target or shortened it below i; either one ends the
            // loop, and the run still closes normally.
            if (!target.Get() || i >= target.Get()->ElementsCount())
                break;
        }
        auto* object = dynamic_cast<TGeometryElement*>(target.Get()->Get(i));
        // Fetched again for each object, since a handler may have removed the list. Objects
        // without geometry have no reference point to search at and are passed over.
        TStringListElement* model = m_transferModel.Get();
        if (!object || !model)
            continue;
        search.SetX(object->GetRefX());
        search.SetY(object->GetRefY());
        search.DoIt();
        TElement* found = search.GetOutput();
        // A target object with nothing beneath it keeps its values and is not counted. The count
        // is of objects matched, even if every item was then skipped.
        if (!found)
            continue;
        Transfer(*found, *object, *model);
        ++transferred;
        SetProgressText(std::to_string(i) + " zpracováno, " + std::to_string(transferred) + " přenos");
    }
    EndProgress();
    // Refused values replace the closing message with an error box, which appears in silent mode
    // too.
    if (refusals.Count() > 0)
    {
        SetError(kValuesRefused);
        platform::Notify().ShowError("Přenos atributů z vrstvy " + SourceName() + " do " + TargetName() +
                                     " nebyl úplný: " + refusals.Summary());
    }
    else if (!m_silentMode)
        platform::Notify().ShowInformation(kDone);
    // Sent after whole and incomplete runs alike, because both may have changed the target.
    PostMsg(tm_ModelChanged);
}

std::string TTransferLineAttributes::SourceName() const
{
    // The layer may have gone while messages were pumped; the message then shows an empty name.
    return m_sourceLevel.Get() ? m_sourceLevel.Get()->GetName() : std::string();
}

std::string TTransferLineAttributes::TargetName() const
{
    return m_targetLevel.Get() ? m_targetLevel.Get()->GetName() : std::string();
}
