/*
 * Reads layers by chaining two tools: one expands the Input lines into a model script, the other
 * reads that script into a model. The Output serves as that model when it is a TRectEntity;
 * otherwise the builder makes its own and the result is merged or adopted afterwards. Interpret
 * layers left without objects are then freed, and only after that is a caught exception thrown on.
 */
#include "layers/TLayerImporter.h"

#include "graphics/TRectEntity.h"
#include "kernel/TEntity.h"
#include "kernel/PropInfo.h"
#include "layers/TModelByScriptCreator.h"
#include "layers/TModelScriptCreator.h"
#include "outside/interpret/TInterpretLayer.h"

#include <exception>
#include <vector>

namespace {

constexpr kernel::PropInfo kLayerImporterProperties[] = {
    kernel::Property<&TLayerImporter::GetDataDirectory, &TLayerImporter::SetDataDirectory>("DataDirectory"),
    kernel::ReadOnly<&TLayerImporter::GetNewLayersCount>("NewLayersCount"),
    kernel::ReadOnly<&TLayerImporter::GetNotes>("Notes"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLayerImporter, TTool, kLayerImporterProperties);

// Looks two levels down: a collection of 5 objects beside a child that is no TEntity gives 6. A
// TEntity child without children adds 0.
int TLayerImporter::ObjectCount(TElement* layer)
{
    auto* entity = dynamic_cast<TEntity*>(layer);
    if (!entity)
        return 0;
    int count = 0;
    for (int i = 0; i < entity->ElementsCount(); ++i)
    {
        auto* child = dynamic_cast<TEntity*>(entity->Get(i));
        count += child ? child->ElementsCount() : 1;
    }
    return count;
}

int TLayerImporter::DropEmptyLayers(TEntity& data, int first)
{
    // Empty layers are collected first and freed afterwards, because freeing inside the loop would
    // shift the indexes still to be visited.
    std::vector<TElement*> empty;
    for (int i = first; i < data.ElementsCount(); ++i)
        if (TElement* layer = data.Get(i); layer && layer->Is<TInterpretLayer>() && ObjectCount(layer) == 0)
            empty.push_back(layer);
    for (TElement* layer : empty)
        data.FreeElement(layer);
    // With 4 children before the run, 3 layers read and 1 of them empty, 6 - 4 gives 2.
    return data.ElementsCount() - first;
}

void TLayerImporter::DoIt()
{
    m_newLayers = 0;
    m_notes.clear();
    SetError(0);
    TElement* lines = GetInput();
    if (!lines)
        return;
    auto creator = kernel::MakeElement<TModelScriptCreator>();
    creator->SetInput(lines);
    creator->SetDataDirectory(m_dataDirectory);
    creator->DoIt();

    auto* data = dynamic_cast<TEntity*>(GetOutput());
    auto builder = kernel::MakeElement<TModelByScriptCreator>();
    builder->SetShapesAsDunel(true);
    if (data && data->Is<TRectEntity>())
        builder->SetOutput(data);
    builder->SetInput(creator->GetOutput());
    // Taken before the builder runs, as it marks where the new layers start and keeps older empty
    // ones from being freed.
    const int before = data ? data->ElementsCount() : 0;
    std::exception_ptr failure;
    try
    {
        builder->DoIt();
    }
    catch (...)
    {
        // The layers read before the failure stay; the caller hears of it once the empty ones are gone.
        failure = std::current_exception();
    }
    m_notes = builder->GetNotes();
    // A layer read only in part: its reader has said so, the importer answers it.
    SetError(builder->GetError());
    auto* built = dynamic_cast<TEntity*>(builder->GetOutput());
    if (data && built && built != data)
    {
        // The layers move over; the built model, now empty of anything only it owned, goes.
        for (int i = 0; i < built->ElementsCount(); ++i)
            if (TElement* layer = built->Get(i))
                data->AddElement(layer);
        kernel::Free(built);
    }
    else if (!data && built)
    {
        data = built;
        SetOutput(built);
    }
    if (data)
        m_newLayers = DropEmptyLayers(*data, before);
    if (failure)
        std::rethrow_exception(failure);
}
