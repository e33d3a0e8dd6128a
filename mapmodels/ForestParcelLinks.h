#pragma once

#include "kernel/TOwnerEntity.h"

#include <string>

/**
 * The links between the forest model and the parcel model: a parcel group holds, as children, the stands that
 * lie in it ("SKP_Porosty") and the stand groups that lie in it by a link of their own ("SKP_Skupiny"). A linked
 * unit keeps its place in the forest tree; the list is one more owner.
 */
class TForest_ParcelConnectionEntity : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TForest_ParcelConnectionEntity)

    std::string GetName() const override { return "SKP_Porosty"; }
    void SetName(const std::string&) override {}
    bool StoreName() const override { return false; }
};

class TForest_ParcelDetailConnectionEntity : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TForest_ParcelDetailConnectionEntity)

    std::string GetName() const override { return "SKP_Skupiny"; }
    void SetName(const std::string&) override {}
    bool StoreName() const override { return false; }
};
