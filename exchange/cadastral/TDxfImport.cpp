#include "exchange/cadastral/TDxfImport.h"

#include "dunel/TDunelElement.h"
#include "exchange/cadastral/DxfPairs.h"
#include "graphics/TRectEntity.h"
#include "kernel/CodePage.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace {

using D = TDxfImport;
constexpr kernel::PropInfo kDxfImportProperties[] = {
    kernel::Property<&D::GetFileName, &D::SetFileName>("FileName"),
    kernel::Property<&D::GetLines, &D::SetLines>("Lines"),
};

constexpr double kTurn = 2 * std::numbers::pi;
/// The chord of an arc departs at most this much (drawing units) from it.
constexpr double kChordDeviation = 0.005;
constexpr double kMaxArcStep = std::numbers::pi / 20;

/// Kind and colour of the Dunel lines by their source.
struct LineStyle
{
    int druh;
    int barva;
};
constexpr LineStyle kLineStyle{1, 13};
constexpr LineStyle kPolylineStyle{1, 11};
constexpr LineStyle kArcStyle{2, 9};
constexpr LineStyle kCircleStyle{3, 8};
constexpr LineStyle kInsertStyle{5, 11};

double IntoTurn(double angle)
{
    angle = std::fmod(angle, kTurn);
    return angle < 0 ? angle + kTurn : angle;
}

platform::CodePage CodePageOfDrawing(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "ANSI_1252")
        return platform::CodePage::Windows1252;
    if (name == "ANSI_1251")
        return platform::CodePage::Windows1251;
    if (name == "UTF-8" || name == "UTF8")
        return platform::CodePage::Utf8;
    return platform::CodePage::Windows1250;
}

bool EndOfSection(const cadastral::DxfPairReader& pairs)
{
    return pairs.AtEnd() || pairs.Is(0, "ENDSEC");
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDxfImport, TTool, kDxfImportProperties);

TDxfImport::TDxfImport() = default;
TDxfImport::~TDxfImport() = default;

TOwnerEntity* TDxfImport::GetBlocks()
{
    if (!m_blocks.Get())
    {
        auto* blocks = kernel::NewElement<TOwnerEntity>();
        blocks->SetName("BLOCKS");
        AddElement(blocks);
        m_blocks = blocks;
    }
    return m_blocks.Get();
}

TOwnerEntity* TDxfImport::GetEntities()
{
    if (!m_entities.Get())
    {
        auto* entities = kernel::NewElement<TOwnerEntity>();
        entities->SetName("ENTITIES");
        AddElement(entities);
        m_entities = entities;
    }
    return m_entities.Get();
}

std::string TDxfImport::Decoded(const std::string& bytes) const
{
    return kernel::ConvertCodePage(bytes, m_codePage, platform::CodePage::Utf8);
}

void TDxfImport::DoIt()
{
    std::error_code failed;
    if (m_fileName.empty() || !std::filesystem::is_regular_file(m_fileName, failed))
    {
        platform::Notify().ShowError("Soubor \"" + m_fileName + "\" neexistuje");
        return;
    }
    if (!m_lines.Get())
    {
        platform::Notify().ShowError("LINES není definováno!");
        return;
    }
    std::ifstream in(m_fileName, std::ios::binary);
    if (!in)
    {
        platform::Notify().ShowError("Soubor \"" + m_fileName + "\" nelze otevřít");
        return;
    }
    // Each run reads its own drawing: blocks of an earlier file must not answer this one's insertions.
    GetBlocks()->FreeAll();
    GetEntities()->FreeAll();
    m_blockData.clear();
    m_skipped.clear();
    m_codePage = platform::CodePage::Windows1250;
    m_target = m_lines.Get();
    m_currentBlock = nullptr;
    m_insertedVertices = 0;
    m_insertBoundReported = false;
    const auto size = std::filesystem::file_size(m_fileName, failed);
    const std::uint64_t fileSize = failed ? 0 : size;
    m_progressStep = std::max<std::uint64_t>(fileSize / 50, 1);
    m_lastProgress = 0;
    StartProgress("DXF Import: " + m_fileName, 0, static_cast<std::int32_t>(std::min<std::uint64_t>(fileSize, INT32_MAX)));

    cadastral::DxfPairReader pairs(in);
    kernel::Ref<TEntity> held(m_lines.Get());
    bool sectionCut = false;
    while (pairs.Next() && held.Get())
        if (pairs.Is(0, "SECTION"))
        {
            ReadSection(pairs);
            // Every section reader stops at its ENDSEC; reaching the end of the file instead cut the section.
            sectionCut = sectionCut || pairs.AtEnd();
        }
    if (pairs.EndedInPair() || sectionCut)
        PostTextMsg(tm_Protocol, "Výkres končí předčasně na řádku " + std::to_string(pairs.LineNumber()) +
                                     (pairs.EndedInPair() ? " uprostřed dvojice kódu a hodnoty" : " uprostřed sekce"));
    if (!m_skipped.empty())
    {
        std::string counts;
        for (const auto& [name, count] : m_skipped)
            counts += (counts.empty() ? "" : ", ") + Decoded(name) + " " + std::to_string(count);
        PostTextMsg(tm_Protocol, "Nenačtené entity: " + counts);
    }
    m_target = nullptr;
    m_currentBlock = nullptr;
    EndProgress();
}

void TDxfImport::Progress(const cadastral::DxfPairReader& pairs)
{
    if (pairs.BytesRead() - m_lastProgress < m_progressStep)
        return;
    m_lastProgress = pairs.BytesRead();
    SetProgress(static_cast<std::int32_t>(std::min<std::uint64_t>(m_lastProgress, INT32_MAX)));
    kernel::PumpMessages();
}

void TDxfImport::ReadSection(cadastral::DxfPairReader& pairs)
{
    while (pairs.Next() && !EndOfSection(pairs))
    {
        if (pairs.Code() != 2)
            continue;
        std::string name = pairs.Value();
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        PostTextMsg(tm_Protocol, "SECTION: " + Decoded(name));
        kernel::PumpMessages();
        if (name == "HEADER")
            ReadHeader(pairs);
        else if (name == "TABLES")
            ReadTables(pairs);
        else if (name == "ENTITIES")
            ReadEntities(pairs);
        else if (name == "BLOCKS")
            ReadBlocks(pairs);
        else
            while (pairs.Next() && !EndOfSection(pairs))
                Progress(pairs);
        return;
    }
}

void TDxfImport::ReadHeader(cadastral::DxfPairReader& pairs)
{
    std::string variable;
    bool unicode = false;
    while (pairs.Next() && !EndOfSection(pairs))
    {
        if (pairs.Code() == 9)
            variable = pairs.Value();
        else if (variable == "$DWGCODEPAGE" && pairs.Code() == 3 && !unicode)
            m_codePage = CodePageOfDrawing(pairs.Value());
        else if (variable == "$ACADVER" && pairs.Code() == 1)
        {
            // Drawings of AutoCAD 2007 (AC1021) and later hold their texts in UTF-8, whatever code page they name.
            unicode = pairs.Value().size() == 6 && pairs.Value().compare(0, 2, "AC") == 0 && pairs.Value() >= "AC1021";
            if (unicode)
                m_codePage = platform::CodePage::Utf8;
        }
    }
}

void TDxfImport::ReadTables(cadastral::DxfPairReader& pairs)
{
    while (pairs.Next() && !EndOfSection(pairs))
    {
        Progress(pairs);
        if (pairs.Is(0, "TABLE"))
            ReadTable(pairs);
    }
}

void TDxfImport::ReadTable(cadastral::DxfPairReader& pairs)
{
    std::string table;
    std::string name;
    std::string colour;
    while (pairs.Next() && !pairs.Is(0, "ENDTAB"))
    {
        if (pairs.Is(0, "ENDSEC"))
        {
            pairs.Unread();
            return;
        }
        Progress(pairs);
        if (table.empty())
        {
            if (pairs.Code() == 2)
            {
                table = pairs.Value();
                for (char& c : table)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                PostTextMsg(tm_Protocol, "   Table: " + Decoded(table));
            }
            continue;
        }
        if (table == "LAYER")
        {
            if (pairs.Is(0, "LAYER"))
                name.clear();
            else if (pairs.Code() == 2)
                name = pairs.Value();
            else if (pairs.Code() == 62)
                colour = pairs.Value();
            else if (pairs.Code() == 6)
                PostTextMsg(tm_Protocol, "      LAYER: " + Decoded(name) + " [" + Decoded(pairs.Value()) + "]" + colour);
        }
        else if (table == "LTYPE")
        {
            if (pairs.Is(0, "LTYPE"))
                name.clear();
            else if (pairs.Code() == 2)
                name = pairs.Value();
            else if (pairs.Code() == 3)
                PostTextMsg(tm_Protocol, "      LTYPE: " + Decoded(name) + " [" + Decoded(pairs.Value()) + "]");
        }
    }
}

void TDxfImport::ReadEntities(cadastral::DxfPairReader& pairs)
{
    m_target = m_lines.Get();
    m_currentBlock = nullptr;
    while (pairs.Next() && !EndOfSection(pairs))
    {
        Progress(pairs);
        if (pairs.Code() == 0)
            DispatchEntity(pairs);
    }
}

void TDxfImport::ReadBlocks(cadastral::DxfPairReader& pairs)
{
    while (pairs.Next() && !EndOfSection(pairs))
    {
        Progress(pairs);
        if (pairs.Is(0, "BLOCK"))
            ReadBlock(pairs);
    }
    m_target = m_lines.Get();
    m_currentBlock = nullptr;
}

void TDxfImport::ReadBlock(cadastral::DxfPairReader& pairs)
{
    auto* block = kernel::NewElement<TRectEntity>();
    GetBlocks()->AddElement(block);
    Block& data = m_blockData[block];
    m_target = block;
    m_currentBlock = block;
    bool entityMet = false;
    while (pairs.Next() && !pairs.Is(0, "ENDBLK"))
    {
        if (pairs.Is(0, "ENDSEC"))
        {
            pairs.Unread();
            break;
        }
        Progress(pairs);
        if (pairs.Code() == 0)
        {
            entityMet = true;
            DispatchEntity(pairs);
        }
        else if (!entityMet && pairs.Code() == 2)
            block->SetName(Decoded(pairs.Value()));
        else if (!entityMet && pairs.Code() == 10)
            data.baseX = pairs.Number();
        else if (!entityMet && pairs.Code() == 20)
            data.baseY = pairs.Number();
    }
    for (int i = 0; i < block->ElementsCount(); ++i)
        block->UpdateRect(block->Get(i));
    if (block->ElementsCount() > 0)
    {
        block->SetAbsRefX(data.baseX);
        block->SetAbsRefY(data.baseY);
    }
    m_target = m_lines.Get();
    m_currentBlock = nullptr;
}

void TDxfImport::DispatchEntity(cadastral::DxfPairReader& pairs)
{
    const std::string name = pairs.Value();
    if (!GetEntities()->FindElementName(Decoded(name)))
    {
        auto* entry = kernel::NewElement<TOwnerEntity>();
        entry->SetName(Decoded(name));
        GetEntities()->AddElement(entry);
    }
    if (name == "LINE")
        ReadLine(pairs);
    else if (name == "POLYLINE")
        ReadPolyline(pairs);
    else if (name == "ARC")
        ReadArc(pairs, false);
    else if (name == "CIRCLE")
        ReadArc(pairs, true);
    else if (name == "INSERT")
        ReadInsert(pairs);
    else
    {
        if (name != "ENDSEC" && name != "ENDBLK" && name != "SEQEND" && name != "VERTEX" && name != "EOF")
            ++m_skipped[name];
        SkipEntity(pairs);
    }
}

void TDxfImport::SkipEntity(cadastral::DxfPairReader& pairs)
{
    while (pairs.Next())
    {
        Progress(pairs);
        if (pairs.Code() == 0)
        {
            pairs.Unread();
            return;
        }
    }
}

void TDxfImport::AddLine(TPolyLineElement* polyline, int druh, int barva)
{
    polyline->RecalculateRect();
    polyline->CalculateLabelProps();
    auto* line = kernel::NewElement<TDunelLineElement>();
    line->SetDruh(druh);
    line->SetBarva(barva);
    line->SetZnacka(0);
    line->SetGeometry(polyline);
    m_target->AddElement(line);
}

void TDxfImport::ReadLine(cadastral::DxfPairReader& pairs)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    while (pairs.Next())
    {
        Progress(pairs);
        switch (pairs.Code())
        {
        case 0: pairs.Unread(); goto done;
        case 10: x1 = pairs.Number(); break;
        case 20: y1 = pairs.Number(); break;
        case 11: x2 = pairs.Number(); break;
        case 21: y2 = pairs.Number(); break;
        default: break;
        }
    }
done:
    auto* polyline = kernel::NewElement<TPolyLineElement>();
    polyline->AddXY(x1, y1);
    polyline->AddXY(x2, y2);
    AddLine(polyline, kLineStyle.druh, kLineStyle.barva);
}

void TDxfImport::ReadPolyline(cadastral::DxfPairReader& pairs)
{
    std::int64_t flags = 0;
    auto polyline = kernel::MakeElement<TPolyLineElement>();
    bool inVertex = false;
    double x = 0, y = 0;
    auto endVertex = [&] {
        if (inVertex)
            polyline->AddXY(x, y);
        inVertex = false;
    };
    while (pairs.Next())
    {
        Progress(pairs);
        if (pairs.Code() == 0)
        {
            endVertex();
            if (pairs.Value() == "VERTEX")
            {
                inVertex = true;
                x = y = 0;
                continue;
            }
            if (pairs.Value() != "SEQEND")
                pairs.Unread();
            // SEQEND's own pairs (handle, layer) pass with the next entity's skipping.
            break;
        }
        if (!inVertex)
        {
            if (pairs.Code() == 70)
                flags = pairs.Integer();
        }
        else if (pairs.Code() == 10)
            x = pairs.Number();
        else if (pairs.Code() == 20)
            y = pairs.Number();
    }
    endVertex();
    if ((flags & 1) && polyline->GetCoordsCount() > 1)
        polyline->AddXY(polyline->GetX(0), polyline->GetY(0));
    AddLine(polyline.release(), kPolylineStyle.druh, kPolylineStyle.barva);
}

void TDxfImport::ReadArc(cadastral::DxfPairReader& pairs, bool circle)
{
    std::string handle = "nil";
    double cx = 0, cy = 0, r = 0, startDeg = 0, endDeg = 0;
    while (pairs.Next())
    {
        Progress(pairs);
        if (pairs.Code() == 0)
        {
            pairs.Unread();
            break;
        }
        switch (pairs.Code())
        {
        case 5: handle = pairs.Value(); break;
        case 10: cx = pairs.Number(); break;
        case 20: cy = pairs.Number(); break;
        case 40: r = pairs.Number(); break;
        case 50: startDeg = pairs.Number(); break;
        case 51: endDeg = pairs.Number(); break;
        default: break;
        }
    }
    // A negative radius gives the chord formula no step either: reported with the zero ones.
    if (!(r > 0))
    {
        PostTextMsg(tm_Protocol, std::string(circle ? "     CIR R=0 H:" : "     ARC R=0 H:") + Decoded(handle));
        return;
    }
    double start = 0;
    double end = kTurn;
    if (!circle)
    {
        start = IntoTurn(startDeg * std::numbers::pi / 180);
        end = IntoTurn(endDeg * std::numbers::pi / 180);
        if (end == 0)
            end = kTurn;
        if (end < start)
            end += kTurn;
    }
    const double ratio = (r - kChordDeviation) / r;
    double step = ratio > -1 && ratio < 1 ? 2 * std::acos(ratio) : kMaxArcStep;
    step = std::min(step, kMaxArcStep);
    step = std::max(step, (end - start) / kMaxArcVertices);
    auto* polyline = kernel::NewElement<TPolyLineElement>();
    const int steps = static_cast<int>(std::ceil((end - start) / step));
    for (int i = 0; i < steps; ++i)
    {
        const double a = start + i * step;
        if (a >= end)
            break;
        polyline->AddXY(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    polyline->AddXY(cx + r * std::cos(end), cy + r * std::sin(end));
    const LineStyle style = circle ? kCircleStyle : kArcStyle;
    AddLine(polyline, style.druh, style.barva);
}

void TDxfImport::ReadInsert(cadastral::DxfPairReader& pairs)
{
    std::string name;
    double x = 0, y = 0, sx = 1, sy = 1, rotation = 0;
    while (pairs.Next())
    {
        Progress(pairs);
        if (pairs.Code() == 0)
        {
            pairs.Unread();
            break;
        }
        switch (pairs.Code())
        {
        case 2: name = Decoded(pairs.Value()); break;
        case 10: x = pairs.Number(); break;
        case 20: y = pairs.Number(); break;
        case 41: sx = pairs.Number(); break;
        case 42: sy = pairs.Number(); break;
        case 50: rotation = pairs.Number() * std::numbers::pi / 180; break;
        default: break;
        }
    }
    if (name.empty())
        return;
    auto* block = dynamic_cast<TRectEntity*>(GetBlocks()->FindElementName(name));
    if (!block)
        return;
    if (block == m_currentBlock)
    {
        PostTextMsg(tm_Protocol, "Blok " + name + " vkládá sám sebe: vložení vynecháno");
        return;
    }
    const Block& data = m_blockData[block];
    if (m_currentBlock)
    {
        Block& current = m_blockData[m_currentBlock];
        if (data.depth + 1 > kMaxBlockDepth)
        {
            PostTextMsg(tm_Protocol, "Blok " + name + " je vnořen hlouběji než " + std::to_string(kMaxBlockDepth) +
                                         " úrovní: vložení vynecháno");
            return;
        }
        current.depth = std::max(current.depth, data.depth + 1);
    }
    const double cosR = std::cos(rotation);
    const double sinR = std::sin(rotation);
    for (int i = 0; i < block->ElementsCount(); ++i)
    {
        auto* source = dynamic_cast<TGeometryElement*>(block->Get(i));
        auto* geometry = source ? dynamic_cast<TPolyElement*>(source->GetGeometry()) : nullptr;
        if (!geometry)
            continue;
        const int count = geometry->GetCoordsCount();
        if (m_currentBlock)
        {
            Block& current = m_blockData[m_currentBlock];
            if (current.vertices + count > kMaxBlockVertices)
            {
                PostTextMsg(tm_Protocol, "Blok " + m_currentBlock->GetName() + " by vložením bloku " + name +
                                             " měl víc než " + std::to_string(kMaxBlockVertices) +
                                             " vrcholů: vložení zkráceno");
                return;
            }
            current.vertices += count;
        }
        else if (m_insertedVertices + count > kMaxInsertedVertices)
        {
            if (!m_insertBoundReported)
                PostTextMsg(tm_Protocol, "Vložené bloky by daly víc než " + std::to_string(kMaxInsertedVertices) +
                                             " vrcholů: další vložení vynechána");
            m_insertBoundReported = true;
            return;
        }
        if (!m_currentBlock)
            m_insertedVertices += count;
        auto* polyline = kernel::NewElement<TPolyLineElement>();
        for (int v = 0; v < count; ++v)
        {
            const double bx = (geometry->GetX(v) - data.baseX) * sx;
            const double by = (geometry->GetY(v) - data.baseY) * sy;
            polyline->AddXY(x + bx * cosR - by * sinR, y + bx * sinR + by * cosR);
        }
        AddLine(polyline, kInsertStyle.druh, kInsertStyle.barva);
    }
}
