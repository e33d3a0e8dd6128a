#pragma once

class TPolyLineAreaElement;
class Tgis_ParcelaCast;

namespace mapmodels {

/// The parcel part above an area built on parcel lines (the first found upward among its owners); a hole answers
/// for the area that holds it, an unowned hole for none.
Tgis_ParcelaCast* PartAboveArea(TPolyLineAreaElement& area);

} // namespace mapmodels
