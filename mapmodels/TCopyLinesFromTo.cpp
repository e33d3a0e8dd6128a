/*
 * Copies the map objects of the Input layer into the Output layer. Both tools check the layers
 * first, then hand a callback to one shared loop that moves the progress and pumps messages. The
 * base tool lets the copy share the original's geometry and skips an object whose geometry another
 * object already carries in the target, so a repeated run adds no second copy of it. The derived
 * tool takes only polylines, gives each copy a line of its own and makes no such check, so
 * repeated runs add further copies.
 */
#include "mapmodels/TCopyLinesFromTo.h"

#include "graphics/TRectEntity.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "mapmodels/LineCopy.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"

namespace {

constexpr kernel::PropInfo kCopyLinesFromToProperties[] = {
    kernel::Property<&TCopyLinesFromTo::GetComment, &TCopyLinesFromTo::SetComment>("Comment"),
    kernel::ReadOnly<&TCopyLinesFromTo::GetNewLines>("NewLines"),
    kernel::Property<&TCopyLinesFromTo::GetDontSaveNewLines, &TCopyLinesFromTo::SetDontSaveNewLines>(
        "DontSaveNewLines"),
};

/// Progress is moved, and the message queue pumped, once per this many source elements.
constexpr int kProgressStep = 50;

/// Another object than `object` that carries the same geometry already lies in the target.
bool AlreadyInTarget(TGeometryElement& object, TEntity& target)
{
    TGeometry* geometry = object.GetGeometry();
    // Without a geometry there is nothing to match by, so such an object never counts as already
    // present.
    if (!geometry)
        return false;
    for (int i = 0; i < geometry->GetOwnersCount(); ++i)
    {
        // The object itself is passed over; with one layer as both source and target it would
        // otherwise count as its own copy.
        TEntity* owner = geometry->GetOwnerEntity(i);
        if (owner && owner != &object && owner->IsMyOwner(&target))
            return true;
    }
    return false;
}

/// A new object of the object's class with its stored properties; null when the class gives no map object.
TGeometryElement* NewObjectCopy(TGeometryElement& object)
{
    TElement* made = CreateElementCopy(&object);
    auto* copy = dynamic_cast<TGeometryElement*>(made);
    // The cast fails for null and for a foreign class alike; only the second leaves an element to
    // free.
    if (!copy && made)
        kernel::Free(made);
    return copy;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCopyLinesFromTo, TTool, kCopyLinesFromToProperties);
QUORDA_DEFINE_ELEMENT_CLASS(THardCopyLinesFromTo, TCopyLinesFromTo);

std::string TCopyLinesFromTo::NumberToPropertyName(int number)
{
    return number == 0 ? "Output" : "Comment";
}

bool TCopyLinesFromTo::CheckLayers(TEntity*& source, TEntity*& target)
{
    TElement* input = GetInput();
    TElement* output = GetOutput();
    std::string fault;
    // The null tests come first because the later ones call into the elements. Only the first
    // fault is reported, and its leading blank parts it from the comment put before it.
    if (!input)
        fault = " Chybí zdrojová vrstva!";
    else if (!output)
        fault = " Chybí cílová vrstva!";
    else if (!input->Is<TEntity>())
        fault = " zdroj(" + input->GetName() + ") není entita!";
    else if (!output->Is<TEntity>())
        fault = " cíl(" + output->GetName() + ") není entita!";
    if (!fault.empty())
    {
        platform::Notify().ShowError(m_comment + fault);
        return false;
    }
    // Set only on success; the Is tests above are what permit the static casts.
    source = static_cast<TEntity*>(input);
    target = static_cast<TEntity*>(output);
    return true;
}

void TCopyLinesFromTo::AddToTarget(TEntity& target, TGeometryElement& copy)
{
    if (target.Is<TRectEntity>())
        static_cast<TRectEntity&>(target).AddAndUpdateRect(&copy);
    else
        target.AddElement(&copy);
}

template <class Copy> void TCopyLinesFromTo::ForEachSourceObject(TEntity& source, TEntity& target, Copy&& copy)
{
    // Handlers run while the queue is pumped: the layers are looked at again after each pump.
    kernel::Ref<TEntity> from(&source);
    kernel::Ref<TEntity> to(&target);
    StartProgress(m_comment, 0, source.GetLastIndex());
    // Only the elements there at the start: copied into the source itself, the copies would be copied in turn.
    const int count = source.ElementsCount();
    // Two bounds are needed: the count taken at the start keeps out appended copies, the current
    // count covers elements removed by a handler. With 120 elements the queue is pumped at 0, 50
    // and 100; if a handler leaves only 80, the loop stops at 100.
    for (int i = 0; i < count && from.Get() && to.Get() && i < from.Get()->ElementsCount(); ++i)
    {
        if (i % kProgressStep == 0)
        {
            SetProgress(i);
            kernel::PumpMessages();
            if (!from.Get() || !to.Get() || i >= from.Get()->ElementsCount())
                break;
        }
        if (auto* object = dynamic_cast<TGeometryElement*>(from.Get()->Get(i)))
            copy(*object, *to.Get());
    }
    EndProgress();
}

void TCopyLinesFromTo::DoIt()
{
    TEntity* source = nullptr;
    TEntity* target = nullptr;
    if (!CheckLayers(source, target))
        return;
    auto* newLines = kernel::NewElement<TPolyLineCollection>();
    AddElement(newLines);
    // The collection hangs under the tool, and each run adds a new one; NewLines then refers to
    // the latest.
    m_newLines = newLines;
    ForEachSourceObject(*source, *target, [this, newLines](TGeometryElement& object, TEntity& into) {
        if (AlreadyInTarget(object, into))
            return;
        TGeometryElement* copy = NewObjectCopy(object);
        if (!copy)
            return;
        // The geometry is set before AfterCopy, so that call meets a copy that already has it, and
        // the copy enters the target only afterwards.
        copy->SetGeometry(object.GetGeometry());
        object.AfterCopy(copy);
        AddToTarget(into, *copy);
        // A handler run by the pump may have removed or replaced the collection, so the captured
        // pointer is used only while m_newLines still gives the same one.
        if (!m_dontSaveNewLines && m_newLines.Get() == newLines)
            newLines->AddElement(copy);
    });
}

std::string THardCopyLinesFromTo::NumberToPropertyName(int)
{
    return "Output";
}

void THardCopyLinesFromTo::DoIt()
{
    TEntity* source = nullptr;
    TEntity* target = nullptr;
    if (!CheckLayers(source, target))
        return;
    ForEachSourceObject(*source, *target, [](TGeometryElement& object, TEntity& into) {
        // An object without geometry also ends here, since the cast of null gives null.
        auto* line = dynamic_cast<TPolyLineElement*>(object.GetGeometry());
        if (!line)
            return;
        TGeometryElement* copy = NewObjectCopy(object);
        if (!copy)
            return;
        TPolyLineElement* ownLine = mapmodels::NewLineCopy(*line);
        if (!ownLine)
        {
            // The copy has not been added to a layer yet, so it must be freed here or it would
            // leak.
            kernel::Free(copy);
            return;
        }
        ownLine->CalculateLabelProps();
        copy->SetGeometry(ownLine);
        object.AfterCopy(copy);
        AddToTarget(into, *copy);
    });
}
