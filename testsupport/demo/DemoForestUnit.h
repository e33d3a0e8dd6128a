#pragma once

#include <map>
#include <vector>
#include <string>

/**
 * The demo root's forest unit, its stand map and the program's code lists, made by one generator so that the
 * descriptive and the graphic side agree: a Rur98 table set of 30 compartments, 60 sub-compartments and 300 stands
 * with their stand groups, storeys, species and proposals (the synthetic unit of testsupport/forest with a fixed
 * seed), and the stand map as a line layer of the stand-group borders with one label point per stand group that
 * carries its keys (shapefiles, as the shipped model script reads them). The map lies in S-JTSK east of the demo
 * project's small forest: stand groups of one hectare in rows, one row per sub-compartment (a row's last group
 * reaches its compartment's east edge, a compartment's last row the south edge of its row of compartments). The
 * tables give every stand group the area of its cell, so the map and the tables differ only where the line layer
 * carries the faults planted for the checks to find (DemoFaults.h).
 */
namespace demodata {

/// Places under the root (relative, "/" separators).
inline constexpr const char* kRur98Folder = "Data/Rur98/LHC1";
inline constexpr const char* kPlanFolder = "Data/Rur98/PHS";
inline constexpr const char* kCodeListFolder = "CISELNIK";
inline constexpr const char* kStandLinesFile = "Data/Mapa/Porosty_linie.shp";
inline constexpr const char* kStandPointsFile = "Data/Mapa/Porosty_body.shp";
/// The same unit as files of the forest-plan exchange standard.
inline constexpr const char* kFstFolder = "Data/FST";
/// An older forest unit kept only as an LHP160 plan file with its description file, and its code.
inline constexpr const char* kLhp160Folder = "Data/LHP160";
inline constexpr const char* kLhp160Kod = "123456";

/// What the generator wrote: the rows of each data table and the map's counts.
struct DemoForest
{
    std::map<std::string, int> rows;
    std::string lhcKod;
    int compartments = 0;
    int standGroups = 0;
    int borderLines = 0;
    /// The border lines and the planted faults of DemoFaults.h.
    int mapLines = 0;
};

/// The stand groups and compartments of the shipped demo unit.
inline constexpr int kDemoStandGroups = 300;
inline constexpr int kDemoCompartments = 30;

/// Writes the Rur98 set, its FST files, the code lists (with the LHP160 unit's row in SEZLHC00.DB), the stand map
/// and the LHP160 unit under `root` (made afresh), and answers the counts. A larger unit (the whole road's
/// benchmark) is laid out the same way with other counts.
DemoForest WriteDemoForest(const std::string& root, int standGroups = kDemoStandGroups,
                           int compartments = kDemoCompartments);

/// Writes the demo's code lists into a program's code-list folder, each table made afresh: the species, the keyed
/// growth table the species' derived values come from, and the kinds of documents.
void WriteCodeLists(const std::string& folder);

/// The files the generator writes under a root, relative and in a stable order (what a copy must match).
std::vector<std::string> DemoForestFiles(const std::string& root);

} // namespace demodata
