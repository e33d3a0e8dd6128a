#pragma once

// The names by which tools, scripts and the other subsystems find the map models' layers, lists and entities.
// They are compared as written (layers are looked up by name), so every reader and writer takes them from here.

namespace mapmodels {

/// The parcel line layer: the lines between parcel parts.
inline constexpr const char* kParcelLinesLayer = "LIN_PAR";
/// The line layer that the test of lines drawn in it asks about.
inline constexpr const char* kZakLinesLayer = "LIN_ZAK";
/// The detail layers of the forest model: the areas and the lines of the stand groups.
inline constexpr const char* kDetailAreasLayer = "ARE_DET";
inline constexpr const char* kDetailLinesLayer = "LIN_DET";
/// The revision layers, left out when layers are copied into work layers.
inline constexpr const char* kRevisionLinesLayer = "LIN_REV";
inline constexpr const char* kRevisionAreasLayer = "ARE_REV";
/// The entity of the parcel-group checks' result lists.
inline constexpr const char* kParcelGroupChecksOutput = "SKP";
/// The comment of parcel group 0, where the parts that do not count land.
inline constexpr const char* kUncountedPartsGroupComment = "NPZ";
/// The object model's entity that holds the built map models.
inline constexpr const char* kDataEntity = "DATA";

} // namespace mapmodels
