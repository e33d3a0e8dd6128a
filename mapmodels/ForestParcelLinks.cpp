/*
 * Defines both parcel link lists as element classes over TOwnerEntity.
 */
#include "mapmodels/ForestParcelLinks.h"

QUORDA_DEFINE_ELEMENT_CLASS(TForest_ParcelConnectionEntity, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TForest_ParcelDetailConnectionEntity, TOwnerEntity);
