#pragma once

#include "exchange/cadastral/DxfArcs.h"
#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "platform/TextCodec.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TEntity;
class TOwnerEntity;
class TPolyLineElement;
class TRectEntity;

namespace cadastral {
class DxfPairReader;
}

/**
 * Reads an ASCII DXF drawing into one layer (`Lines`): LINE, POLYLINE (with its VERTEX list) and LWPOLYLINE (a
 * closed one gets its first vertex again; a bulged segment becomes its arc), ARC and CIRCLE (chords departing at
 * most 0.005 drawing units, at most π/20 apart) and INSERT (each element of the block, less the block's base point,
 * scaled, rotated and moved to the insertion point) become Dunel lines; POINT becomes a Dunel point, TEXT and MTEXT
 * (its plain text without format codes) Dunel texts with their insertion point, height and angle. Blocks inserted
 * while a block is defined are expanded into it; a block inserting itself, blocks nested deeper than
 * `kMaxBlockDepth` and insertions beyond the bounds on the vertices they make (in all block definitions together
 * and in the drawing) are refused with a protocol line. The LTYPE and LAYER tables are listed in the protocol;
 * other entities are skipped and counted by kind. The whole import is bounded too, whatever way a drawing of a few
 * kilobytes multiplies its content (circles of huge radii, bulges, blocks of texts inserted over and over): at most
 * `kMaxTotalVertices` vertices (a point or a text counts one) and `kMaxTotalTextBytes` bytes of texts, in the
 * drawing and the block definitions together; reaching either stops the import with a warning naming the bound,
 * and what was read before stays. Arcs keep their 0.005 step in every drawing, however far it reaches: a
 * drawing of huge arcs meets the bounds instead. Whatever the drawing holds and the import leaves out (skipped
 * entities, arcs of no valid size, refused insertions) is told in one warning with its counts. Coordinates are
 * taken as the drawing gives them.
 *
 * Layer and block names and texts are decoded from the drawing's `$DWGCODEPAGE` (Windows-1250 when it names none;
 * UTF-8 for drawings of version AC1021 and later, which hold every text in UTF-8); under ANSI_1252 a value that is
 * valid multi-byte UTF-8 is read as UTF-8, as GDAL writes names there. A value that is no number reads as 0. A file that ends inside a pair or a section keeps what was read, with one protocol
 * line naming the line where it ended. Failures are message boxes and answer `Error`: 1 when nothing was read
 * (no file, no layer, a file that does not open), 2 when the import stopped at a bound (what was read stays). The
 * entities this reader does not take are a warning only: `Error` stays 0.
 */
class TDxfImport : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TDxfImport)

    static constexpr int kMaxBlockDepth = 16;
    static constexpr int kMaxArcVertices = cadastral::kMaxDxfArcVertices;
    /// Bounds on what insertions make: within the block definitions, all together, and in the whole drawing.
    /// Once a bound is reached, every further insertion is refused before it copies anything.
    static constexpr std::int64_t kMaxBlockVertices = 50'000;
    static constexpr std::int64_t kMaxInsertedVertices = 5'000'000;
    /// Bounds on the whole import, in the drawing and all block definitions together.
    static constexpr std::int64_t kMaxTotalVertices = 2'000'000;
    static constexpr std::int64_t kMaxTotalTextBytes = 8 << 20;

    TDxfImport();
    ~TDxfImport() override;

    void DoIt() override;

    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }
    TEntity* GetLines() const { return m_lines.Get(); }
    void SetLines(TEntity* lines) { m_lines = lines; }

    /// The block catalogue "BLOCKS": one rectangle entity per block, its reference point the base point.
    TOwnerEntity* GetBlocks();
    /// The entity catalogue "ENTITIES": one child per entity name met.
    TOwnerEntity* GetEntities();

private:
    struct Block
    {
        double baseX = 0;
        double baseY = 0;
        int depth = 0;
        /// The vertices, points and texts the block holds, its insertions' included.
        std::int64_t vertices = 0;
        /// The bytes of the texts it holds, its insertions' included.
        std::int64_t textBytes = 0;
    };

    /// A text as an entity gives it: the point it hangs on, its height, angle (radians) and width factor.
    struct Text
    {
        std::string text;
        double x = 0;
        double y = 0;
        double height = 0;
        double angle = 0;
        double widthFactor = 1;
    };

    void ReadSection(cadastral::DxfPairReader& pairs);
    void ReadHeader(cadastral::DxfPairReader& pairs);
    void ReadTables(cadastral::DxfPairReader& pairs);
    void ReadTable(cadastral::DxfPairReader& pairs);
    void ReadEntities(cadastral::DxfPairReader& pairs);
    void ReadBlocks(cadastral::DxfPairReader& pairs);
    void ReadBlock(cadastral::DxfPairReader& pairs);
    /// Reads the entity whose code-0 pair is current; leaves the next code-0 pair pending.
    void DispatchEntity(cadastral::DxfPairReader& pairs);
    void ReadLine(cadastral::DxfPairReader& pairs);
    void ReadPolyline(cadastral::DxfPairReader& pairs);
    void ReadLwPolyline(cadastral::DxfPairReader& pairs);
    void ReadPoint(cadastral::DxfPairReader& pairs);
    void ReadText(cadastral::DxfPairReader& pairs, bool mtext);
    void ReadArc(cadastral::DxfPairReader& pairs, bool circle);
    void ReadInsert(cadastral::DxfPairReader& pairs);
    /// Passes the pairs of an entity that is not read.
    void SkipEntity(cadastral::DxfPairReader& pairs);
    /// Adds a Dunel line of that kind and colour holding the polyline to the current target.
    void AddLine(TPolyLineElement* polyline, int druh, int barva);
    void AddPoint(double x, double y, int druh, int barva);
    void AddText(const Text& text, int druh, int barva);
    /// Counts what the current block gains.
    void CountInBlock(std::int64_t vertices, std::int64_t textBytes = 0);
    /// Raises the import's stop when that much more would pass a bound of the whole import.
    void CheckRoom(std::int64_t vertices, std::int64_t textBytes) const;
    /// Counts what the import gains, after CheckRoom.
    void Spend(std::int64_t vertices, std::int64_t textBytes);
    void Progress(const cadastral::DxfPairReader& pairs);
    std::string Decoded(const std::string& bytes) const;

    std::string m_fileName;
    kernel::Ref<TEntity> m_lines;
    kernel::Ref<TOwnerEntity> m_blocks;
    kernel::Ref<TOwnerEntity> m_entities;

    // Per run.
    TEntity* m_target = nullptr;
    TRectEntity* m_currentBlock = nullptr;
    std::map<TRectEntity*, Block> m_blockData;
    std::map<std::string, int> m_skipped;
    int m_badArcs = 0;
    int m_refusedInserts = 0;
    int m_outOfRange = 0;
    std::int64_t m_nestedVertices = 0;
    platform::CodePage m_codePage = platform::CodePage::Windows1250;
    std::uint64_t m_progressStep = 1;
    std::uint64_t m_lastProgress = 0;
    std::int64_t m_insertedVertices = 0;
    bool m_insertBoundReported = false;
    std::int64_t m_totalVertices = 0;
    std::int64_t m_totalTextBytes = 0;
};
