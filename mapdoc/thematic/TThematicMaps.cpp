#include "mapdoc/thematic/TThematicMaps.h"

#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TOwnerEntity.h"
#include "mapdoc/thematic/LayersPath.h"

#include <vector>

namespace {

constexpr kernel::PropInfo kMapProfileProperties[] = {
    kernel::Property<&TMapProfile::GetMapName, &TMapProfile::SetMapName>("MapName"),
    kernel::Property<&TMapProfile::GetComment, &TMapProfile::SetComment>("Comment"),
    kernel::Property<&TMapProfile::GetTime, &TMapProfile::SetTime>("Time"),
};

constexpr kernel::PropInfo kThematicLayerProperties[] = {
    kernel::Property<&TThematicLayer::GetLayerName, &TThematicLayer::SetLayerName>("LayerName"),
    kernel::Property<&TThematicLayer::GetComment, &TThematicLayer::SetComment>("Comment"),
    kernel::Property<&TThematicLayer::GetItemsString, &TThematicLayer::SetItemsString>("ItemsString"),
    kernel::Property<&TThematicLayer::GetSimpleLines, &TThematicLayer::SetSimpleLines>("SimpleLines"),
    kernel::Property<&TThematicLayer::GetLinePoints, &TThematicLayer::SetLinePoints>("LinePoints"),
    kernel::Property<&TThematicLayer::GetPropertyName, &TThematicLayer::SetPropertyName>("PropertyName"),
    kernel::Property<&TThematicLayer::GetTextSize, &TThematicLayer::SetTextSize>("TextSize"),
    kernel::Property<&TThematicLayer::GetFillBackGround, &TThematicLayer::SetFillBackGround>("FillBackGround"),
    kernel::Property<&TThematicLayer::GetNoColor, &TThematicLayer::SetNoColor>("NoColor"),
    kernel::Property<&TThematicLayer::GetSetupScript, &TThematicLayer::SetSetupScript>("SetupScript"),
};

constexpr kernel::PropInfo kThematicMapEntityProperties[] = {
    kernel::Property<&TThematicMapEntity::GetLayersPath, &TThematicMapEntity::SetLayersPath>("LayersPath"),
    kernel::WriteOnly<&TThematicMapEntity::SetReset>("Reset"),
    kernel::WriteOnly<&TThematicMapEntity::SetClearIt>("ClearIt"),
    kernel::Property<&TThematicMapEntity::GetComment, &TThematicMapEntity::SetComment>("Comment"),
};

constexpr kernel::PropInfo kThematicConnectionProperties[] = {
    kernel::Property<&TThematicConnection::GetConnectionType, &TThematicConnection::SetConnectionType>(
        "ConnectionType"),
};

constexpr kernel::PropInfo kThematicMapProperties[] = {
    kernel::Property<&TThematicMap::GetUserMap, &TThematicMap::SetUserMap>("UserMap"),
    kernel::WriteOnly<&TThematicMap::SetNewLayer>("NewLayer"),
    kernel::ReadOnly<&TThematicMap::GetLastLayer>("LastLayer"),
};

constexpr kernel::PropInfo kThematicMapsProperties[] = {
    kernel::Property<&TThematicMaps::GetVersion, &TThematicMaps::SetVersion>("Version"),
    kernel::Property<&TThematicMaps::GetUserMapsPath, &TThematicMaps::SetUserMapsPath>("UserMapsPath"),
    kernel::Property<&TThematicMaps::GetMapName, &TThematicMaps::SetMapName>("MapName"),
    kernel::ReadOnly<&TThematicMaps::GetActualMap>("ActualMap"),
    kernel::ReadOnly<&TThematicMaps::GetLastMap>("LastMap"),
    kernel::WriteOnly<&TThematicMaps::SetNewMap>("NewMap"),
};

/// The children of an entity, taken before a loop that may change the list.
std::vector<TElement*> ChildrenOf(const TEntity& entity)
{
    std::vector<TElement*> children;
    for (int i = 0; i < entity.ElementsCount(); ++i)
        children.push_back(entity.Get(i));
    return children;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMapProfile, TOwnerEntity, kMapProfileProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TThematicLayer, TInterpretLayer, kThematicLayerProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TThematicMapEntity, TRectEntity, kThematicMapEntityProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TThematicConnection, TThematicMapEntity, kThematicConnectionProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TThematicMap, TThematicMapEntity, kThematicMapProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TThematicMaps, TThematicMapEntity, kThematicMapsProperties);

// --- TThematicLayer ---

void TThematicLayer::ClearLayer()
{
    // The data a layer draws belong to the project's data: only an element known to have no other holder goes.
    for (TElement* child : ChildrenOf(*this))
    {
        if (kernel::RecordsOwners(*child) && kernel::OwnersOf(*child).size() == 1)
            FreeElement(child);
        else
            RemoveElement(child);
    }
}

void TThematicLayer::PassToInterpret(const char* property, bool value)
{
    if (TInterpret* interpret = GetInterpret())
        SetPropStringByName(interpret, property, value ? "True" : "False");
}

void TThematicLayer::SetSimpleLines(bool value)
{
    m_simpleLines = value;
    if (IsLineLayer())
        PassToInterpret("SimpleLines", value);
}

void TThematicLayer::SetLinePoints(bool value)
{
    m_linePoints = value;
    if (IsLineLayer())
        PassToInterpret("LinePoints", value);
}

void TThematicLayer::SetFillBackGround(bool value)
{
    m_fillBackGround = value;
    PassToInterpret("FillBackGround", value);
}

// --- TThematicMapEntity ---

void TThematicMapEntity::SetReset(bool)
{
    ResetAndUpdate();
}

void TThematicMapEntity::Clear()
{
}

void TThematicMapEntity::SetClearIt(bool value)
{
    if (value)
        Clear();
}

// --- TThematicConnection ---

void TThematicConnection::SetReset(bool value)
{
    if (m_connectionType == 1 || ElementsCount() == 0)
        return;
    for (TElement* child : ChildrenOf(*this))
        if (auto* maps = dynamic_cast<TThematicMaps*>(child))
            maps->SetReset(value);
}

void TThematicConnection::Clear()
{
    for (TElement* child : ChildrenOf(*this))
        RemoveElement(child);
}

// --- TThematicMap ---

void TThematicMap::SetReset(bool)
{
    TEntity* layers = mapdoc::FindLayersEntity(GetLayersPath());
    SetLayersEntity(layers);
    if (!layers)
        PostTextMsg(tm_Protocol, "ThematicMap " + GetName() + ": Layers entity " + GetLayersPath() + " not found");
    for (TElement* child : ChildrenOf(*this))
    {
        auto* layer = dynamic_cast<TThematicLayer*>(child);
        if (!layer)
            continue;
        layer->ClearLayer();
        if (layers)
            if (TElement* data = layers->FindElementName(layer->GetLayerName()))
                layer->AddElement(data);
        layer->ResetAndUpdate();
    }
    ResetAndUpdate();
}

void TThematicMap::Clear()
{
    const std::vector<TElement*> children = ChildrenOf(*this);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        if (auto* connection = dynamic_cast<TThematicConnection*>(*it))
        {
            if (connection->GetConnectionType() > 0)
                connection->Clear();
            else
                FreeElement(connection);
        }
        else if (auto* layer = dynamic_cast<TThematicLayer*>(*it))
            layer->ClearLayer();
    }
}

void TThematicMap::SetNewLayer(const std::string& name)
{
    auto* layer = kernel::NewElement<TThematicLayer>();
    layer->SetName(name);
    layer->SetLayerName(name);
    AddElement(layer);
}

TThematicLayer* TThematicMap::GetLastLayer() const
{
    return ElementsCount() > 0 ? dynamic_cast<TThematicLayer*>(Get(ElementsCount() - 1)) : nullptr;
}

// --- TThematicMaps ---

void TThematicMaps::SetReset(bool value)
{
    if (!value)
        return;
    for (TElement* child : ChildrenOf(*this))
        if (auto* map = dynamic_cast<TThematicMap*>(child))
            map->SetReset(true);
    ResetAndUpdate();
    TEntity* userMaps = mapdoc::FindLayersEntity(m_userMapsPath);
    if (!userMaps || userMaps == this)
        return;
    for (TElement* child : ChildrenOf(*userMaps))
    {
        auto* map = dynamic_cast<TThematicMap*>(child);
        // A user map already in the set (from an earlier reset) is not added twice.
        if (!map || IndexOf(map) >= 0)
            continue;
        map->SetUserMap(true);
        map->SetReset(true);
        AddElement(map);
        UpdateRect(map);
    }
}

void TThematicMaps::Clear()
{
    const std::vector<TElement*> children = ChildrenOf(*this);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* entity = dynamic_cast<TThematicMapEntity*>(*it))
            entity->Clear();
}

void TThematicMaps::PrepareForSaving()
{
    for (TElement* child : ChildrenOf(*this))
    {
        if (auto* map = dynamic_cast<TThematicMap*>(child))
        {
            if (map->GetUserMap())
            {
                RemoveElement(map);
                continue;
            }
            for (TElement* part : ChildrenOf(*map))
            {
                if (auto* layer = dynamic_cast<TThematicLayer*>(part))
                    layer->ClearLayer();
                else if (auto* connection = dynamic_cast<TThematicConnection*>(part);
                         connection && connection->ElementsCount() == 0)
                    map->FreeElement(connection);
            }
        }
        else if (auto* connection = dynamic_cast<TThematicConnection*>(child);
                 connection && connection->ElementsCount() == 0)
            FreeElement(connection);
    }
}

TThematicMap* TThematicMaps::GetActualMap() const
{
    return dynamic_cast<TThematicMap*>(FindElementName(m_mapName));
}

TThematicMap* TThematicMaps::GetLastMap() const
{
    return ElementsCount() > 0 ? dynamic_cast<TThematicMap*>(Get(ElementsCount() - 1)) : nullptr;
}

void TThematicMaps::SetNewMap(const std::string& name)
{
    auto* map = kernel::NewElement<TThematicMap>();
    map->SetName(name);
    map->SetLayersPath(GetLayersPath());
    AddElement(map);
}
