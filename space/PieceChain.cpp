#include "space/PieceChain.h"

#include "graphics/AnalyticGeometry.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectangle.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraMessage.h"
#include "space/FirstVertices.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace space {

namespace {

/// Outline tests read in place before the edge index is built: about what building it costs in readings of the
/// outline, so a chain asked many times pays at most about twice what it would with the index from the start.
constexpr int kPlainTestsBeforeIndex = 8;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

/// The first vertex of each piece fetched ahead (the pieces' lines are alive: the owner's child list is unchanged
/// since they were listed).
template <class Pieces> void FetchPieceStarts(const Pieces& pieces)
{
    const TPolyLineElement* lines[16];
    std::size_t count = 0;
    for (; count < pieces.size() && count < std::size(lines); ++count)
        lines[count] = pieces[count].line;
    FetchFirstVertices(std::span(lines, count));
}

} // namespace

// --- Orientation flags ---

bool PieceChain::GetOrigin(int index) const
{
    if (index < 0)
        return false;
    const auto byte = static_cast<std::size_t>(index / 8);
    if (byte >= m_bits.size())
        return false;
    return (static_cast<unsigned char>(m_bits[byte]) >> (index % 8) & 1u) != 0;
}

void PieceChain::SetOrigin(int index, bool forward)
{
    if (index < 0)
        return;
    const auto byte = static_cast<std::size_t>(index / 8);
    if (byte >= m_bits.size())
        m_bits.resize(byte + 1, '\0');
    const auto mask = static_cast<unsigned char>(1u << (index % 8));
    auto value = static_cast<unsigned char>(m_bits[byte]);
    value = forward ? static_cast<unsigned char>(value | mask) : static_cast<unsigned char>(value & ~mask);
    m_bits[byte] = static_cast<char>(value);
    Invalidate();
}

void PieceChain::InsertOrigin(int index, bool forward, int childCount)
{
    if (index < 0 || index > childCount)
        return;
    if (!m_bits.empty() && index < childCount - 1)
        for (int n = childCount - 1; n >= index; --n)
            SetOrigin(n + 1, GetOrigin(n));
    SetOrigin(index, forward);
}

void PieceChain::RemoveOrigin(int index, int childCount)
{
    if (m_bits.empty() || index < 0 || index >= childCount)
        return;
    for (int n = index + 1; n < childCount; ++n)
        SetOrigin(n - 1, GetOrigin(n));
    // The last place belongs to no piece any more; a piece added there later starts clear.
    if (childCount > 0 && GetOrigin(childCount - 1))
        SetOrigin(childCount - 1, false);
    Invalidate();
}

void PieceChain::ClearOrigins()
{
    m_bits.clear();
    Invalidate();
}

std::string PieceChain::GetHex() const
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(m_bits.size() * 2);
    for (const char c : m_bits)
    {
        const auto byte = static_cast<unsigned char>(c);
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

void PieceChain::SetHex(const std::string& text)
{
    m_bits.clear();
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        m_bits += static_cast<char>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1]));
    Invalidate();
}

// --- Vertex numbering ---

void PieceChain::Invalidate()
{
    m_built = false;
    m_indexed = false;
    m_plainTests = 0;
}

void PieceChain::Build(const TEntity& owner) const
{
    m_pieces.clear();
    m_indexed = false;
    m_plainTests = 0;
    m_ownerVersion = owner.ChildListVersion();
    m_total = 0;
    m_hint = 0;
    const int children = owner.ElementsCount();
    for (int i = 0; i < children; ++i)
    {
        const TElement* child = owner.Get(i);
        if (!child || !child->Is<TPolyLineElement>())
            continue;
        const auto* line = static_cast<const TPolyLineElement*>(child);
        const bool plain = &line->ClassType() == &TPolyLineElement::StaticClass();
        const Piece piece{line, i, line->GetCoordsCount(), m_total, GetOrigin(i), plain, line->ChildListVersion()};
        m_total += Taken(piece);
        m_pieces.push_back(piece);
    }
    m_built = true;
}

const PieceChain::Piece& PieceChain::Find(int index) const
{
    const auto inside = [index](const Piece& piece) {
        return index >= piece.first && index < piece.first + Taken(piece);
    };
    // Vertices are mostly read in order: the piece of the last look-up or the next one holds the position.
    const auto hint = static_cast<std::size_t>(m_hint);
    if (hint < m_pieces.size() && inside(m_pieces[hint]))
        return m_pieces[hint];
    if (hint + 1 < m_pieces.size() && inside(m_pieces[hint + 1]))
    {
        ++m_hint;
        return m_pieces[hint + 1];
    }
    // The last piece starting at or before the position; pieces that take no vertex share their successor's
    // start, so it is never one of them.
    const auto it = std::upper_bound(m_pieces.begin(), m_pieces.end(), index,
                                     [](int value, const Piece& piece) { return value < piece.first; });
    const auto found = static_cast<std::size_t>(it - m_pieces.begin()) - 1;
    m_hint = static_cast<std::int32_t>(found);
    return m_pieces[found];
}

int PieceChain::CoordsCount(const TEntity& owner) const
{
    // Every piece checked: a piece emptied by a path that tells no owner (HardFreeAll, Clear) changes the count.
    if (!Verified(owner))
        Build(owner);
    return m_total;
}

T2DCoordinate* PieceChain::CoordElement(const TEntity& owner, int index) const
{
    if (!Current(owner))
        Build(owner);
    if (index < 0 || index >= m_total)
        return nullptr;
    const Piece* piece = &Find(index);
    if (!Unchanged(*piece))
    {
        Build(owner);
        if (index >= m_total)
            return nullptr;
        piece = &Find(index);
    }
    const int position = index - piece->first;
    return piece->line->GetCoordElement(piece->forward ? position : piece->count - 1 - position);
}

void PieceChain::ReadPiece(const Piece& piece, int start, int count, T2DCoordinate** out)
{
    // A backward piece: its stored positions count − start − 1 down to count − start − count, read in stored
    // order and turned round.
    const int stored = piece.forward ? start : piece.count - start - count;
    const int copied = piece.line->GetCoordElements(stored, count, out);
    std::fill(out + copied, out + count, nullptr);
    if (!piece.forward)
        std::reverse(out, out + count);
}

int PieceChain::CoordElements(const TEntity& owner, int from, int count, T2DCoordinate** out) const
{
    if (!Current(owner))
        Build(owner);
    bool rebuilt = false;
    int wanted = std::min(count, m_total - from);
    if (from < 0 || wanted <= 0)
        return 0;
    int copied = 0;
    while (copied < wanted)
    {
        const int index = from + copied;
        const Piece& piece = Find(index);
        if (!Unchanged(piece))
        {
            // Something changed that nobody announced: number again and read from the start.
            if (rebuilt)
                break;
            Build(owner);
            rebuilt = true;
            wanted = std::min(count, m_total - from);
            copied = 0;
            continue;
        }
        const int start = index - piece.first;
        const int take = std::min(Taken(piece) - start, wanted - copied);
        ReadPiece(piece, start, take, out + copied);
        copied += take;
    }
    return std::max(copied, 0);
}

void PieceChain::GrowRect(const TEntity& owner, TRectangle& rect) const
{
    for (int i = 0; i < owner.ElementsCount(); ++i)
    {
        const TElement* child = owner.Get(i);
        if (!child || !child->Is<TPolyLineElement>())
            continue;
        const VertexReader vertices(*static_cast<const TPolyLineElement*>(child));
        for (int j = 0; j < vertices.Count(); ++j)
            rect.UpdateByCoordinate(vertices.At(j));
    }
}

// --- The outline ---

PieceChain::OutlineRing::OutlineRing(const PieceChain& chain, int count)
    : m_reader(
          count,
          [](const void* source, int from, int wanted, T2DCoordinate** out) {
              return static_cast<const PieceChain*>(source)->OutlineElements(from, wanted, out);
          },
          &chain)
{
}

PieceChain::OutlineRing PieceChain::Outline(const TEntity& owner) const
{
    if (!Verified(owner))
        Build(owner);
    if (m_pieces.empty())
        return OutlineRing(*this, 0);
    // The first piece gives all its vertices, one more than its numbering takes.
    return OutlineRing(*this, m_total + (m_pieces.front().count > 0 ? 1 : 0));
}

bool PieceChain::OutlineContains(const TEntity& owner, const TDoubleCoord& point) const
{
    if (m_indexed && Verified(owner))
        return m_index.Inside(point);
    if (!m_indexed && Current(owner))
        FetchPieceStarts(m_pieces);
    const OutlineRing outline = Outline(owner);
    // One test costs one reading of the outline, while filing the outline's edges costs several such readings: the
    // index is built only once the chain has been asked a few times since it last changed, so a chain asked two or
    // three times (each stand built from lines) never pays for it and one asked thousands of times pays little more.
    if (m_plainTests++ < kPlainTestsBeforeIndex)
        return InsideTest(outline, point);
    m_index.Build(outline);
    m_indexed = true;
    return m_index.Inside(point);
}

int PieceChain::OutlineElements(int from, int count, T2DCoordinate** out) const
{
    if (m_pieces.empty())
        return 0;
    const Piece& first = m_pieces.front();
    // Past the first piece the outline runs one position behind the numbering and one vertex further into each
    // piece (it leaves out the first vertex of a piece, the numbering its last).
    const int shift = first.count > 0 ? 1 : 0;
    const int wanted = std::min(count, m_total + shift - from);
    if (from < 0 || wanted <= 0)
        return 0;
    int copied = 0;
    while (copied < wanted)
    {
        const int index = from + copied;
        int take = 0;
        if (index < first.count)
        {
            take = std::min(first.count - index, wanted - copied);
            ReadPiece(first, index, take, out + copied);
        }
        else
        {
            const int numbered = index - shift;
            const Piece& piece = Find(numbered);
            const int start = numbered - piece.first;
            take = std::min(Taken(piece) - start, wanted - copied);
            ReadPiece(piece, start + 1, take, out + copied);
        }
        copied += take;
    }
    return copied;
}

// --- Division ---

bool PieceChain::PlaceOfDivision(const TEntity& owner, const TMevraMessage* msg, int& index, bool& forward,
                                 TPolyLineElement*& piece) const
{
    if (!msg)
        return false;
    TElement* sender = msg->GetSender();
    TElement* data = msg->GetData();
    if (!sender || !data || !sender->Is<TPolyLineElement>() || !data->Is<TPolyLineElement>())
        return false;
    const int old = owner.IndexOf(sender);
    if (old < 0)
        return false;
    const bool oldForward = GetOrigin(old);
    const bool sameWay = static_cast<const TPolyLineElement*>(sender)->GetAngle() == 0;
    // The divider keeps the end part in the old polyline: a ring travelling it forward meets the new beginning
    // part first, one travelling it backwards meets it last.
    index = oldForward ? old : old + 1;
    forward = sameWay ? oldForward : !oldForward;
    piece = static_cast<TPolyLineElement*>(data);
    return true;
}

} // namespace space
