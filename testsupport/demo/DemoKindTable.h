#pragma once

#include <cstdint>
#include <string>
#include <vector>

/**
 * The demo root's catalogue of Dunel kinds, "CISELNIK/znacky.dbf": the kinds the demo's lines and roads are drawn
 * with, which the object model's kind catalogue (Scripts/Model.zarvo) loads and the road dialog offers. The road
 * tool's lists in Ryx/Editor.zarvo name these codes.
 */
namespace demodata {

struct DemoKind
{
    const char* name;
    std::int32_t kod;
    std::int32_t barva;
    std::int32_t znacka;
    const char* typ; ///< "B" points, "L" lines, "P" areas
    const char* trida;
};

/// The kinds, in table order: the stand borders (lines of kind 0, as the stand map's lines are made), the road and
/// forest-road axes with their edges, and the half-marks of connector pairs.
const std::vector<DemoKind>& DemoKinds();

/// Writes the kinds as the dBase table "znacky.dbf" into `folder` (made when missing).
void WriteDemoKindTable(const std::string& folder);

} // namespace demodata
