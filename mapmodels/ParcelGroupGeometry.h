#pragma once

#include "kernel/TElement.h"
#include "kernel/TTool.h"

#include <functional>
#include <string>

class TEntity;
class TPolyLineAreaElement;
class Tgis_Katastr;
class Tgis_ParcelModel;
class Tgis_ParcelaCast;
class Tgis_SkupinaParcel;

/**
 * The steps the parcel-group builders share: the group boundary lines taken from the parcel line layer, the areas
 * walked out of them, and the hand-out of each area to the group whose part lies under its reference point.
 */
namespace mapmodels {

/// `Comment` + CR LF + "Povinný parametr " + name + " chybí", the box of a missing required parameter.
std::string MissingParameterText(const std::string& comment, const std::string& name);

/// Puts the Dunel lines of `linPar` that border a group or a cadastral area (or the map's outer edge) into `linSkp`,
/// sharing their geometries. With `useParZar` parts that do not count are taken as absent. Progress goes to `tool`
/// every 50 lines.
void CopyGroupBoundaryLines(TTool& tool, TEntity& linPar, TEntity& linSkp, bool useParZar);

/// The areas walked out of boundary lines, with the builder whose cell tree the lines' nodes live in: members go
/// in reverse order, so the areas are freed before the builder.
struct BoundaryAreas
{
    kernel::ElementPtr<TTool> builder;
    kernel::ElementPtr<TEntity> areas;
};

/// The areas walked out of the lines of `linSkp`.
BoundaryAreas AreasFromBoundaryLines(TEntity& linSkp);

/**
 * Hands each area of `areas` to the group of `model` whose part lies under the area's reference point: `take`
 * receives the group, the part found (none when the group answered by itself) and the area. With `useParZar` an
 * area over a part that does not count goes to no group; areas without a group are left out.
 */
void HandOutAreas(Tgis_ParcelModel& model, TEntity& areas, bool useParZar,
                  const std::function<void(Tgis_SkupinaParcel&, Tgis_ParcelaCast*, TPolyLineAreaElement&)>& take);

/// Moves every part of the area's parcels whose `ParZar` is false to group 0 of the area.
void MoveNotCountingPartsToGroupZero(Tgis_ParcelModel& model, Tgis_Katastr& area);

/// The reference point of a part's geometry (of its first area for a multi-area); false without geometry.
bool PartReferencePoint(const Tgis_ParcelaCast& part, double& x, double& y);

} // namespace mapmodels
