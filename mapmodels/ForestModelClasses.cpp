/*
 * Enters the forest model's element classes in the class registry, so that they can be looked up
 * by name, as ResolveUnitClass does for the border test. The base classes the forest points build
 * on are set up first, then come the tree, the thematic elements and the parcel links.
 */
#include "mapmodels/ForestModelClasses.h"

#include "dunel/DunelPackage.h"
#include "kernel/TMevraClasses.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/ForestParcelLinks.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/Tgis_Taxator.h"
#include "mapmodels/ThematicForestElements.h"

void RegisterForestModelClasses()
{
    // The felling and hatching points derive from the Dunel point.
    Dunel_Initialize();
    // The child lists are registered as classes of their own beside the units they hold; their
    // shared base Tgis_ForestModelCollection has no entry here.
    RegisterMevraClass(Tgis_UserCollection::StaticClass());
    RegisterMevraClass(Tgis_TezbaCollection::StaticClass());
    RegisterMevraClass(Tgis_ForestUnit::StaticClass());
    RegisterMevraClass(Tgis_Etaz::StaticClass());
    RegisterMevraClass(Tgis_PorostniSkupina::StaticClass());
    RegisterMevraClass(Tgis_PorostniSkupinaCollection::StaticClass());
    RegisterMevraClass(Tgis_Porost::StaticClass());
    RegisterMevraClass(Tgis_PorostCollection::StaticClass());
    RegisterMevraClass(Tgis_Dilec::StaticClass());
    RegisterMevraClass(Tgis_DilecCollection::StaticClass());
    RegisterMevraClass(Tgis_Oddeleni::StaticClass());
    RegisterMevraClass(Tgis_OddeleniCollection::StaticClass());
    RegisterMevraClass(Tgis_LS::StaticClass());
    RegisterMevraClass(Tgis_LSCollection::StaticClass());
    RegisterMevraClass(Tgis_LHC::StaticClass());
    RegisterMevraClass(Tgis_ForestModel::StaticClass());
    RegisterMevraClass(Tgis_Taxator::StaticClass());
    RegisterMevraClass(Tgis_Taxator_Collection::StaticClass());

    // TTEZPlocha and TSRFPlocha are the area classes that TSRFBorderTestTool chooses between.
    RegisterMevraClass(Tgis_UserAreaElement::StaticClass());
    RegisterMevraClass(TTEZPlocha::StaticClass());
    RegisterMevraClass(TSRFPlocha::StaticClass());
    RegisterMevraClass(TTEZBod::StaticClass());
    RegisterMevraClass(TSRFBod::StaticClass());
    RegisterMevraClass(Tgis_LT::StaticClass());

    // These two lists derive straight from TOwnerEntity and so have none of the number and name
    // indexes of the tree's lists.
    RegisterMevraClass(TForest_ParcelConnectionEntity::StaticClass());
    RegisterMevraClass(TForest_ParcelDetailConnectionEntity::StaticClass());
}
