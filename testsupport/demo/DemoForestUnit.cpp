/*
 * Builds a complete synthetic forest unit on disk in one run, tables and stand map from the same
 * generated stands so that both describe the same areas. WriteDemoForest fills a table builder,
 * Tile turns its stands into rectangles in whole metres, and those cells then feed back into the
 * tables as areas and forward into the map as border lines and label points. The order matters:
 * areas must be changed before the builder writes or exports anything, and folders are replaced
 * before single files are added to them. ShapefileWriter's records and MakeTable's rows match by
 * position.
 */
#include "testsupport/demo/DemoForestUnit.h"
#include "testsupport/demo/DemoFaults.h"

#include "layers/ShpRecords.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "testsupport/forest/FstFromRur98.h"
#include "testsupport/forest/Lhp160Writer.h"
#include "testsupport/forest/Rur98SetBuilder.h"
#include "testsupport/forestmap/GraphicForestUnit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace demodata {

namespace {

using platform::db::FieldDef;
using platform::db::FieldType;

/// The generator's sizes: 30 compartments of two sub-compartments, 300 stands of one stand group each; a unit of
/// other counts has a sub-compartment for every five stands of a compartment, two at least.
testsupport::Rur98UnitSize DemoSize(int standGroups, int compartments)
{
    testsupport::Rur98UnitSize size;
    size.compartments = compartments;
    // Rounds the stands per compartment up to fives: 300 stands in 30 compartments give (10 + 4) /
    // 5 = 2, and 900 stands give (30 + 4) / 5 = 6. The inner max keeps zero compartments from
    // becoming a division by zero.
    size.subcompartmentsPerCompartment = std::max(2, (standGroups / std::max(1, compartments) + 4) / 5);
    size.stands = standGroups;
    size.groupsPerStand = 1;
    size.storeysPerGroup = 2;
    size.speciesPerStorey = 3;
    size.landPerStand = 0;
    size.textLength = 60;
    size.seed = 2024;
    return size;
}

// --- Code lists ---

using Rows = std::vector<std::vector<std::string>>;

// Values are matched to fields by position and handed over as text, also for number fields. A row
// shorter than the field list leaves its last fields unset, and surplus values are dropped.
void MakeTable(const std::string& path, const std::vector<FieldDef>& fields, const Rows& rows,
               const std::vector<std::string>& key = {})
{
    // The table is built from nothing, so rows of an earlier run cannot survive; when there is no
    // such file, fs::remove just answers false.
    fs::remove(path);
    platform::db::Table table;
    table.SetTableName(path);
    if (fs::path(path).extension() == ".dbf")
        table.SetTableType(platform::db::TableType::ttDBase);
    table.CreateTable(fields, key);
    table.Open();
    for (const std::vector<std::string>& row : rows)
    {
        table.Append();
        for (std::size_t i = 0; i < row.size() && i < fields.size(); ++i)
            table.FieldByName(fields[i].name).SetAsString(row[i]);
        table.Post();
    }
    table.Close();
}

/// The tree species with their national codes, numbers and names.
const Rows kSpecies = {
    {"SM", "1", "smrk ztepilý", "FI", "Fichte"},        {"JD", "2", "jedle bělokorá", "TA", "Tanne"},
    {"BO", "3", "borovice lesní", "KI", "Kiefer"},      {"MD", "4", "modřín opadavý", "LA", "Lärche"},
    {"DG", "5", "douglaska tisolistá", "DGL", "Douglasie"}, {"DB", "6", "dub zimní", "EI", "Eiche"},
    {"BK", "7", "buk lesní", "BU", "Buche"},            {"HB", "8", "habr obecný", "HB", "Hainbuche"},
    {"JV", "9", "javor klen", "BAH", "Bergahorn"},      {"JS", "10", "jasan ztepilý", "ES", "Esche"},
    {"BR", "11", "bříza bělokorá", "BI", "Birke"},      {"LP", "12", "lípa srdčitá", "LI", "Linde"},
    {"OL", "13", "olše lepkavá", "ER", "Erle"},         {"OS", "14", "topol osika", "AS", "Aspe"},
};

/// The keyed growth table: current increment, standing volume and total production by model species, site
/// class, age and rotation.
Rows GrowthRows()
{
    Rows rows;
    for (const char* species : {"BK", "BO", "DB", "JD", "MD", "SM"})
        for (int site = 16; site <= 36; site += 4)
            for (int age = 0; age <= 120; age += 10)
            {
                // The set of upper ages sorts them and keeps each once, so species, site, age and
                // upper age form a unique key. Age 80 gives 85, 90, 100, 110, 120 and 130; age 120
                // gives only 125 and 130.
                std::set<int> until = {age + 5};
                for (int rotation = 80; rotation <= 130; rotation += 10)
                    if (rotation > age)
                        until.insert(rotation);
                for (const int end : until)
                {
                    // Integer arithmetic throughout: site 28 at age 60 has the increment 9 - 2 =
                    // 7, the stock 28 * 60 * 3 = 5040 and the total production 5040 + 7 * 60 =
                    // 5460. The stock stops growing at age 100.
                    const int increment = std::max(1, site / 3 - age / 30);
                    const int stock = site * std::min(age, 100) * 3;
                    rows.push_back({species, std::to_string(site), std::to_string(age), std::to_string(end),
                                    std::to_string(increment), std::to_string(stock),
                                    std::to_string(stock + increment * age)});
                }
            }
    return rows;
}

// Shared by WriteDemoForest and WriteCodeLists, so a demo root and a program's own folder get the
// same species, growth and document rows.
void WriteCodeListTables(const std::string& folder)
{
    MakeTable(folder + "/CIS_DREV.DB",
              {{"CKOD", FieldType::ftString, 3},
               {"NKOD", FieldType::ftInteger},
               {"POPIS", FieldType::ftString, 40},
               {"KOD_NEM", FieldType::ftString, 4},
               {"POP_NEMEC", FieldType::ftString, 40}},
              kSpecies);
    MakeTable(folder + "/RustTab.DB",
              {{"DREVINA", FieldType::ftString, 3},
               {"BONITA", FieldType::ftInteger},
               {"VEK_OD", FieldType::ftInteger},
               {"VEK_DO", FieldType::ftInteger},
               {"BEZNPRIR", FieldType::ftFloat},
               {"Z_HR_H", FieldType::ftFloat},
               {"CELKPROD", FieldType::ftFloat}},
              GrowthRows(), {"DREVINA", "BONITA", "VEK_OD", "VEK_DO"});
    MakeTable(folder + "/CisDokum.DB",
              {{"Typ_Dokum", FieldType::ftString, 10},
               {"Kod", FieldType::ftString, 10},
               {"Popis", FieldType::ftString, 60}},
              {{"LHP", "1", "schválení lesního hospodářského plánu"},
               {"LHP", "2", "změna lesního hospodářského plánu"},
               {"ROZ", "1", "rozhodnutí o výjimce z plošného omezení těžby"},
               {"ROZ", "2", "rozhodnutí o odnětí pozemků plnění funkcí lesa"}});
}

// --- The stand map ---

/// A stand-group cell of the map in whole metres (model coordinates: x to the east, y to the north).
struct Cell
{
    std::int64_t west, south, east, north;
    std::string odd, dil, por, psk;
};

// The places in DemoFaults.h are absolute, so they fit only this origin, side and row length. With
// five groups in each sub-compartment, compartment 28 is the fourth of the fifth row: its west
// edge is -698800 + 3 * 500 = -697300, its north edge -1099300 - 4 * 200 = -1100100, and 28a3 is
// centred on (-697050, -1100150), which is kMisplacedLabelArea.
constexpr std::int64_t kSide = 100;
constexpr int kCompartmentsPerRow = 6;
constexpr std::int64_t kMapWest = -698800;
constexpr std::int64_t kMapNorth = -1099300;

/// One row of cells per sub-compartment; a row's last cell reaches the compartment's east edge and a
/// compartment's last row its grid row's south edge, so the cells tile every compartment and the unit has no gaps
/// inside its rows of compartments.
std::vector<Cell> Tile(const std::vector<testsupport::GraphicStand>& stands)
{
    // The flat stand list is first folded into compartments, rows and groups, because a cell's
    // size depends on the longest row and the largest compartment around it.
    struct Compartment
    {
        int odd;
        std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> rows; // dil → (por, psk)
    };
    std::vector<Compartment> compartments;
    for (const testsupport::GraphicStand& stand : stands)
    {
        // Only the last entry is compared, so the stands must come grouped by compartment and,
        // within it, by sub-compartment. A compartment that came back later would be laid out a
        // second time as a separate one.
        if (compartments.empty() || compartments.back().odd != stand.odd)
            compartments.push_back({stand.odd, {}});
        auto& rows = compartments.back().rows;
        if (rows.empty() || rows.back().first != stand.dil)
            rows.push_back({stand.dil, {}});
        for (const std::string& group : stand.groups)
            rows.back().second.push_back({stand.por, group});
    }
    std::vector<Cell> cells;
    std::int64_t top = kMapNorth;
    for (std::size_t first = 0; first < compartments.size(); first += kCompartmentsPerRow)
    {
        const std::size_t last = std::min(compartments.size(), first + kCompartmentsPerRow);
        // The compartment with the most sub-compartments sets the height of the whole grid row;
        // with 2, 3 and 2 of them the row is 300 m high.
        std::size_t rowsInGrid = 1;
        for (std::size_t c = first; c < last; ++c)
            rowsInGrid = std::max(rowsInGrid, compartments[c].rows.size());
        const std::int64_t bottom = top - static_cast<std::int64_t>(rowsInGrid) * kSide;
        std::int64_t left = kMapWest;
        for (std::size_t c = first; c < last; ++c)
        {
            Compartment& compartment = compartments[c];
            std::size_t widest = 1;
            for (const auto& row : compartment.rows)
                widest = std::max(widest, row.second.size());
            const std::int64_t right = left + static_cast<std::int64_t>(widest) * kSide;
            for (std::size_t r = 0; r < compartment.rows.size(); ++r)
            {
                const auto& [dil, groups] = compartment.rows[r];
                const std::int64_t north = top - static_cast<std::int64_t>(r) * kSide;
                // The last sub-compartment takes the height left over: in a grid row 300 m high,
                // the second of two rows becomes 200 m high instead of leaving a gap below it.
                const std::int64_t south = r + 1 == compartment.rows.size() ? bottom : north - kSide;
                for (std::size_t g = 0; g < groups.size(); ++g)
                {
                    const std::int64_t west = left + static_cast<std::int64_t>(g) * kSide;
                    // The last group takes the width left over: beside a row of five groups, the
                    // third of three runs from left + 200 to left + 500 and so covers 3 ha instead
                    // of 1.
                    const std::int64_t east = g + 1 == groups.size() ? right : west + kSide;
                    cells.push_back({west, south, east, north, std::to_string(compartment.odd), dil,
                                     groups[g].first, groups[g].second});
                }
            }
            left = right;
        }
        top = bottom;
    }
    return cells;
}

using Segment = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>;

/// The cells' borders noded at every corner that lies on them, each piece once: a line network whose faces are
/// the cells.
std::vector<Segment> Borders(const std::vector<Cell>& cells)
{
    // Corners are indexed by both coordinates, so that a horizontal edge looks only at corners of
    // its own y and a vertical one only at corners of its own x.
    std::map<std::int64_t, std::set<std::int64_t>> cornersAtY; // y → the corners' x
    std::map<std::int64_t, std::set<std::int64_t>> cornersAtX; // x → the corners' y
    for (const Cell& cell : cells)
        for (const std::int64_t x : {cell.west, cell.east})
            for (const std::int64_t y : {cell.south, cell.north})
            {
                cornersAtY[y].insert(x);
                cornersAtX[x].insert(y);
            }
    std::set<Segment> pieces;
    // Cuts the edge between `from` and `to` at each corner lying on it. Both ends are corners of
    // the cell itself, so the last piece closes exactly at `to`. A 300 m edge facing three cells
    // of 100 m becomes three pieces, which equal the pieces those cells make.
    const auto split = [&pieces](const std::set<std::int64_t>& at, std::int64_t from, std::int64_t to, auto make) {
        std::int64_t start = from;
        for (auto it = at.upper_bound(from); it != at.end() && *it <= to; ++it)
        {
            pieces.insert(make(start, *it));
            start = *it;
        }
    };
    // Each edge is walked from the lower to the higher coordinate. Two neighbours therefore
    // produce identical tuples for a shared border, and the set keeps one of them; walking one
    // side backwards would double the line.
    for (const Cell& cell : cells)
    {
        for (const std::int64_t y : {cell.south, cell.north})
            split(cornersAtY[y], cell.west, cell.east,
                  [y](std::int64_t a, std::int64_t b) { return Segment{a, y, b, y}; });
        for (const std::int64_t x : {cell.west, cell.east})
            split(cornersAtX[x], cell.south, cell.north,
                  [x](std::int64_t a, std::int64_t b) { return Segment{x, a, x, b}; });
    }
    return {pieces.begin(), pieces.end()};
}

/// Writes a shapefile's main and index files: records of one shape type, each given as its content bytes.
class ShapefileWriter
{
public:
    ShapefileWriter(std::string path, std::int32_t shapeType) : m_path(std::move(path)), m_type(shapeType) {}

    // `content` starts with the shape type and must have an even number of bytes, since Write
    // states lengths in 16-bit words. The box arguments only widen the file's box; they are not
    // added to the content.
    void Add(const std::vector<std::uint8_t>& content, double minX, double minY, double maxX, double maxY)
    {
        // The first record replaces the zero box. Without this the maxima would stay at 0, as the
        // map's coordinates are all negative, and the box would stretch to the origin.
        if (m_records.empty())
            m_box = {minX, minY, maxX, maxY};
        m_box = {std::min(m_box[0], minX), std::min(m_box[1], minY), std::max(m_box[2], maxX),
                 std::max(m_box[3], maxY)};
        m_records.push_back(content);
    }

    void Write() const
    {
        std::ofstream shp(m_path, std::ios::binary);
        std::ofstream shx(fs::path(m_path).replace_extension(".shx"), std::ios::binary);
        // Lengths and offsets count 16-bit words: the file header takes 50, each record header 4.
        // The total has to be known before the header is written, hence the separate pass over the
        // records.
        std::int32_t words = 50;
        for (const auto& record : m_records)
            words += 4 + static_cast<std::int32_t>(record.size() / 2);
        Put(shp, Header(words));
        Put(shx, Header(50 + 4 * static_cast<std::int32_t>(m_records.size())));
        // The offset points at a record's header, not its content. A point's content is 20 bytes
        // or 10 words, so the first three points start at 50, 64 and 78.
        std::int32_t offset = 50;
        for (std::size_t i = 0; i < m_records.size(); ++i)
        {
            const auto length = static_cast<std::int32_t>(m_records[i].size() / 2);
            TShpIndexRec index;
            index.SetOffset(offset);
            index.SetContentLength(length);
            Put(shx, index);
            // The record header is big-endian, unlike the content, and its record number counts
            // from 1. Number 300 is written as the bytes 0, 0, 1, 44.
            std::array<std::uint8_t, 8> header{};
            for (int b = 0; b < 4; ++b)
            {
                header[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>((i + 1) >> (24 - 8 * b));
                header[static_cast<std::size_t>(4 + b)] = static_cast<std::uint8_t>(length >> (24 - 8 * b));
            }
            shp.write(reinterpret_cast<const char*>(header.data()), header.size());
            shp.write(reinterpret_cast<const char*>(m_records[i].data()),
                      static_cast<std::streamsize>(m_records[i].size()));
            offset += 4 + length;
        }
    }

private:
    // Main and index file share the type and the box and differ only in length, which the caller
    // therefore passes in.
    TShpFileHeader Header(std::int32_t words) const
    {
        TShpFileHeader header;
        header.SetFileCode(9994);
        header.SetFileLength(words);
        header.SetVersion(1000);
        header.SetShapeType(m_type);
        header.SetXMin(m_box[0]);
        header.SetYMin(m_box[1]);
        header.SetXMax(m_box[2]);
        header.SetYMax(m_box[3]);
        return header;
    }

    // `Image` is a record type that offers its raw bytes through Bytes() and their number as
    // kSize.
    template <class Image> static void Put(std::ofstream& out, const Image& image)
    {
        out.write(reinterpret_cast<const char*>(image.Bytes().data()), static_cast<std::streamsize>(Image::kSize));
    }

    std::string m_path;
    std::int32_t m_type;
    // West, south, east and north limits of the records added so far, in this order.
    std::array<double, 4> m_box{};
    std::vector<std::vector<std::uint8_t>> m_records;
};

constexpr std::int32_t kShapePoint = 1;
constexpr std::int32_t kShapePolyLine = 3;

template <class Image> void Append(std::vector<std::uint8_t>& bytes, const Image& image)
{
    bytes.insert(bytes.end(), image.Bytes().begin(), image.Bytes().end());
}

// Shape content stores integers with the lowest byte first, so type 3 becomes 3, 0, 0, 0. The cast
// to unsigned makes the shift work on the plain bit pattern, also for a negative value.
void AppendLittle(std::vector<std::uint8_t>& bytes, std::int32_t value)
{
    for (int b = 0; b < 4; ++b)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * b)));
}

/// A line of the map as its vertices.
using Polyline = std::vector<std::pair<double, double>>;

/// The border pieces as lines, then the planted faults (see DemoFaults.h) after them, so that the first lines stay
/// the tiling's.
std::vector<Polyline> MapLines(const std::vector<Segment>& segments)
{
    std::vector<Polyline> lines;
    for (const auto& [x1, y1, x2, y2] : segments)
        lines.push_back({{static_cast<double>(x1), static_cast<double>(y1)},
                         {static_cast<double>(x2), static_cast<double>(y2)}});
    // These lines are not noded against the borders, which is what makes them faults. They add
    // four lines to the count, so mapLines is borderLines + 4.
    for (const std::vector<MapPlace>& fault : {std::vector<MapPlace>{kDanglingLineStart, kDanglingLineEnd},
                                                std::vector<MapPlace>{kOverlapStart, kOverlapEnd},
                                                std::vector<MapPlace>{kSliverStart, kSliverBend, kSliverEnd},
                                                std::vector<MapPlace>{kStripStart, kStripBend, kStripEnd}})
    {
        Polyline line;
        for (const MapPlace& place : fault)
            line.push_back({place.x, place.y});
        lines.push_back(line);
    }
    return lines;
}

// Each line needs at least one vertex, because its box starts from the first one. A line of two
// points takes 4 + 40 + 4 + 32 = 80 bytes: type, box with counts, part index and points.
void WriteLines(const std::string& path, const std::vector<Polyline>& lines)
{
    ShapefileWriter writer(path, kShapePolyLine);
    for (const Polyline& line : lines)
    {
        std::vector<std::uint8_t> content;
        AppendLittle(content, kShapePolyLine);
        TShpArcRec arc;
        double minX = line.front().first, minY = line.front().second, maxX = minX, maxY = minY;
        for (const auto& [x, y] : line)
        {
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
        arc.SetXmin(minX);
        arc.SetYmin(minY);
        arc.SetXmax(maxX);
        arc.SetYmax(maxY);
        arc.SetNumParts(1);
        arc.SetNumPoints(static_cast<std::int32_t>(line.size()));
        Append(content, arc);
        // The part index: the single part begins at point 0. It has to stand between the counts
        // and the points.
        AppendLittle(content, 0);
        for (const auto& [x, y] : line)
        {
            TShpPointRec point;
            point.SetX(x);
            point.SetY(y);
            Append(content, point);
        }
        writer.Add(content, minX, minY, maxX, maxY);
    }
    writer.Write();

    // The attribute table: each line's number.
    MakeTable(fs::path(path).replace_extension(".dbf").string(), {{"ID", FieldType::ftInteger, 8}}, [&] {
        Rows rows;
        for (std::size_t i = 0; i < lines.size(); ++i)
            rows.push_back({std::to_string(i + 1)});
        return rows;
    }());
}

// Each cell yields one point and one attribute row in the same turn of the loop. The .dbf carries
// no reference to the shapes, so a skipped or reordered row would give stand keys to the wrong
// cells.
void WritePoints(const std::string& path, const std::vector<Cell>& cells, const std::string& lhc)
{
    ShapefileWriter writer(path, kShapePoint);
    Rows rows;
    for (const Cell& cell : cells)
    {
        double x = static_cast<double>(cell.west + cell.east) / 2;
        double y = static_cast<double>(cell.south + cell.north) / 2;
        // Exact comparison works here: the centres are halves of whole metres, which a double
        // holds without rounding. In a layout without a cell centred on this place no label is
        // moved.
        if (x == kMisplacedLabelArea.x && y == kMisplacedLabelArea.y)
        {
            x = kMisplacedLabelPoint.x;
            y = kMisplacedLabelPoint.y;
        }
        std::vector<std::uint8_t> content;
        AppendLittle(content, kShapePoint);
        TShpPointRec point;
        point.SetX(x);
        point.SetY(y);
        Append(content, point);
        writer.Add(content, x, y, x, y);
        rows.push_back({lhc, "1", cell.odd, cell.dil, cell.por, cell.psk});
    }
    writer.Write();
    MakeTable(fs::path(path).replace_extension(".dbf").string(),
              {{"LHC", FieldType::ftString, 6},
               {"LS", FieldType::ftString, 2},
               {"ODD", FieldType::ftString, 3},
               {"DIL", FieldType::ftString, 1},
               {"POR", FieldType::ftString, 2},
               {"PSK", FieldType::ftString, 2}},
              rows);
}

/// A cell's area in hectares with the two decimals the tables keep.
std::string HectaresOf(const Cell& cell)
{
    // A cell of 100 by 100 m gives "1.00", one stretched to 300 by 100 m gives "3.00".
    const std::int64_t squareMetres = (cell.east - cell.west) * (cell.north - cell.south);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(squareMetres) / 10000.0);
    return text;
}

/**
 * The tables give every stand group the area of its cell on the stand map, wherever the generator wrote the
 * group's area (the group's areas, its storeys' areas and the proposals made for the whole storey), so that the
 * comparison of the map with the tables finds only the faults planted in the map (DemoFaults.h).
 */
void GiveGroupsTheAreasOfTheirCells(testsupport::Rur98SetBuilder& builder, const std::vector<Cell>& cells)
{
    // Keyed by the four texts that name a group. The lookups below use at(), so a compartment
    // number written differently in the tables, padded for instance, would throw instead of
    // leaving an area unchanged.
    std::map<std::tuple<std::string, std::string, std::string, std::string>, std::string> areaOf;
    for (const Cell& cell : cells)
        areaOf[{cell.odd, cell.dil, cell.por, cell.psk}] = HectaresOf(cell);
    // VAZBA holds the ID of the parent row. The names are carried down table by table, from
    // compartment to sub-compartment to stand, until a group row can be matched with its cell.
    std::map<std::string, std::string> compartmentOfId;
    for (const testsupport::Rur98Row& row : builder.Rows("ODDELENI"))
        compartmentOfId[row.at("ID")] = row.at("ODD");
    std::map<std::string, std::pair<std::string, std::string>> subCompartmentOfId;
    for (const testsupport::Rur98Row& row : builder.Rows("DILEC"))
        subCompartmentOfId[row.at("ID")] = {compartmentOfId.at(row.at("VAZBA")), row.at("DIL")};
    std::map<std::string, std::tuple<std::string, std::string, std::string>> standOfId;
    for (const testsupport::Rur98Row& row : builder.Rows("POROST"))
    {
        const auto& [odd, dil] = subCompartmentOfId.at(row.at("VAZBA"));
        standOfId[row.at("ID")] = {odd, dil, row.at("POR")};
    }
    // Per storey: the area the generator gave its group, and the one the group gets now.
    std::map<std::string, std::pair<std::string, std::string>> storeyAreas;
    std::map<std::string, std::pair<std::string, std::string>> groupAreas;
    for (testsupport::Rur98Row& row : builder.Rows("PS"))
    {
        const auto& [odd, dil, por] = standOfId.at(row.at("VAZBA"));
        const std::string area = areaOf.at({odd, dil, por, row.at("PSK")});
        // The old area must be saved before the loop below overwrites PSK_P0, since the proposals
        // are later recognised by it.
        groupAreas[row.at("ID")] = {row.at("PSK_P0"), area};
        for (const char* column : {"PSK_P", "PSK_P0", "PSK_V"})
            row[column] = area;
    }
    for (testsupport::Rur98Row& row : builder.Rows("ETAZ"))
    {
        const auto& areas = groupAreas.at(row.at("VAZBA"));
        storeyAreas[row.at("ID")] = areas;
        row["ETAZ_PP"] = areas.second;
    }
    for (testsupport::Rur98Row& row : builder.Rows("NAVRH"))
    {
        const auto& [before, now] = storeyAreas.at(row.at("VAZBA"));
        // Compared as text: a proposal with the group's old area covered the whole storey and
        // follows it to the new one. If the old area was "0.85" and the new is "1.00", a proposal
        // of "0.85" changes and one of "0.40" stays.
        if (row["N_Plocha"] == before)
            row["N_Plocha"] = now;
    }
}

/// Five compartments of an old plan as one version file, one description record per sub-compartment, and the
/// unit's row in the code list of forest units, so that it opens with its name and plan period.
void WriteLhp160(const fs::path& root)
{
    const fs::path folder = root / kLhp160Folder;
    // The folder is emptied first so that files left under another code do not remain beside the
    // new ones.
    fs::remove_all(folder);
    fs::create_directories(folder);
    testsupport::ZapisLhp160((folder / (std::string(kLhp160Kod) + ".01V")).string(), testsupport::Lhp160Celek(5));
    std::string popis;
    for (int odd = 1; odd <= 5; ++odd)
        for (const char* dil : {"a", "b"})
            popis += testsupport::Lhp160Popis({"", "Oddeleni " + std::to_string(odd) + dil + ", smrkova kmenovina",
                                               "", "", "bez poskozeni", "probirka"});
    // Ten records, 1a to 5b, in the order of the sub-compartments. Both file names begin with
    // kLhp160Kod, giving 123456.01V and 12345601.tlh.
    std::ofstream(folder / (std::string(kLhp160Kod) + "01.tlh"), std::ios::binary) << popis;
    // This table goes into the shared code-list folder, so WriteLhp160 has to run after that
    // folder was copied; CopyFolder would delete the table again.
    MakeTable((root / kCodeListFolder / "SEZLHC00.DB").string(),
              {{"LHC_KOD", FieldType::ftString, 6},
               {"A", FieldType::ftString, 1},
               {"LHC_NAZ", FieldType::ftString, 40},
               {"LHP_OD", FieldType::ftString, 10},
               {"LHP_DO", FieldType::ftString, 10}},
              {{kLhp160Kod, "", "Stary celek", "1.1.1992", "31.12.2001"}}, {"LHC_KOD", "A"});
}

// Replaces the target instead of merging into it. Only the parent is created beforehand, as the
// recursive copy makes the target folder itself.
void CopyFolder(const fs::path& from, const fs::path& to)
{
    fs::remove_all(to);
    fs::create_directories(to.parent_path());
    fs::copy(from, to, fs::copy_options::recursive);
}

} // namespace

DemoForest WriteDemoForest(const std::string& root, int standGroups, int compartments)
{
    // The builder works in a folder of its own under the root, and only finished folders are
    // copied from there. Clearing it first removes what an interrupted run may have left.
    const fs::path work = fs::path(root) / ".demo-forest";
    fs::remove_all(work);
    DemoForest made;
    {
        testsupport::Rur98SetBuilder builder(work.string());
        made.rows = testsupport::GenerateRur98Unit(builder, DemoSize(standGroups, compartments)).rows;
        const std::vector<Cell> cells = Tile(testsupport::Rur98Stands(builder));
        // Has to come before builder.Write() and WriteFstFolder, which would otherwise put out the
        // generator's areas instead of those of the map.
        GiveGroupsTheAreasOfTheirCells(builder, cells);
        builder.Write();
        // Written into the builder's own code-list folder, so these tables reach the root with the
        // copy below.
        WriteCodeListTables(builder.Ciselnik());
        made.lhcKod = builder.Rows("LHC").front().at("LHC_KOD");
        CopyFolder(builder.Data(), fs::path(root) / kRur98Folder);
        CopyFolder(builder.Phs(), fs::path(root) / kPlanFolder);
        CopyFolder(builder.Ciselnik(), fs::path(root) / kCodeListFolder);
        fs::remove_all(fs::path(root) / kFstFolder);
        testsupport::WriteFstFolder(builder, (fs::path(root) / kFstFolder).string());
        WriteLhp160(root);

        const std::vector<Segment> borders = Borders(cells);
        const std::vector<Polyline> lines = MapLines(borders);
        // The map folder is not emptied; its files are overwritten one by one. Both layers lie in
        // it, so creating it once is enough.
        fs::create_directories((fs::path(root) / kStandLinesFile).parent_path());
        WriteLines((fs::path(root) / kStandLinesFile).string(), lines);
        WritePoints((fs::path(root) / kStandPointsFile).string(), cells, made.lhcKod);
        // Counted from the cells and not from the arguments, so the answer tells what was really
        // laid out. This set hides the parameter of the same name within the block.
        std::set<std::string> compartments;
        for (const Cell& cell : cells)
            compartments.insert(cell.odd);
        made.compartments = static_cast<int>(compartments.size());
        made.standGroups = static_cast<int>(cells.size());
        made.borderLines = static_cast<int>(borders.size());
        made.mapLines = static_cast<int>(lines.size());
    }
    // The builder's block has ended, so it is destroyed before its folder is removed.
    fs::remove_all(work);
    return made;
}

void WriteCodeLists(const std::string& folder)
{
    // Touches only its three tables; SEZLHC00.DB comes from WriteLhp160 and is not made here.
    WriteCodeListTables(folder);
}

std::vector<std::string> DemoForestFiles(const std::string& root)
{
    std::vector<std::string> files;
    // A new output folder has to be added here by hand. "Data/Mapa" is the parent of both map
    // layers, and subfolders are not searched.
    for (const char* folder : {kRur98Folder, kPlanFolder, kCodeListFolder, "Data/Mapa", kFstFolder, kLhp160Folder})
    {
        std::error_code error;
        // With the error code, a folder that does not exist yields an empty iteration instead of
        // an exception and simply adds no files.
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(root) / folder, error))
            if (entry.is_regular_file())
                files.push_back(std::string(folder) + "/" + entry.path().filename().string());
    }
    // Directory iteration has no defined order, so sorting is what makes two roots comparable.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace demodata
