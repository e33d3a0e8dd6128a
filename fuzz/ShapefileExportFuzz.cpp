// Exports a layer built from the shapes an input describes and reads the files back: the first byte picks points,
// lines or areas (and whether a table is written), then each record is a vertex count, for areas a layout byte
// (holes; multi-areas from 0xC0) and 16-bit coordinates. The written main file must read back through the
// project's reader with one record per exported record, each polygon ring closed, and through the shapefile
// import without a fault.
#include "exchange/cadastral/CadastralPackage.h"
#include "exchange/cadastral/TExportSHPFile.h"
#include "fuzz/FuzzSupport.h"
#include "graphics/TRectEntity.h"
#include "kernel/TStringListElement.h"
#include "layers/ShpReader.h"
#include "layers/TShapeFileImport.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

namespace {

class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_at < m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    double Coordinate()
    {
        const auto low = Byte();
        const auto high = Byte();
        return static_cast<std::int16_t>(low | (high << 8)) / 4.0;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

template <class Chain> Chain* ChainOf(Input& input, int count)
{
    auto* chain = kernel::NewElement<Chain>();
    for (int i = 0; i < count; ++i)
    {
        const double x = input.Coordinate();
        chain->AddXY(x, input.Coordinate());
    }
    chain->RecalculateRect();
    return chain;
}

TGeometry* Shape(Input& input, int kind)
{
    const int count = 1 + input.Byte() % 32;
    if (kind == 0)
    {
        auto* point = kernel::NewElement<TPointElement>();
        point->SetMinX(input.Coordinate());
        point->SetMinY(input.Coordinate());
        return point;
    }
    if (kind == 1)
        return ChainOf<TPolyLineElement>(input, count);
    const std::uint8_t layout = input.Byte();
    auto area = [&] {
        auto* outer = ChainOf<TAreaElement>(input, count);
        for (int i = 0; i < layout % 4; ++i)
            outer->AddHole(ChainOf<TAreaElement>(input, 1 + input.Byte() % 16));
        return outer;
    };
    if (layout < 0xC0)
        return area();
    // A multi-area of two or three parts: one record each.
    auto* multi = kernel::NewElement<TMultiAreaElement>();
    for (int part = 0; part < 2 + (layout & 0x10 ? 1 : 0); ++part)
        multi->AddElement(area());
    multi->RecalculateRect();
    return multi;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    Cadastral_Initialize();
    Input input(data, size);
    const std::uint8_t head = input.Byte();
    const int kind = head % 3;
    auto layer = kernel::MakeElement<TRectEntity>();
    for (int record = 0; input.More() && record < 200; ++record)
    {
        auto* element = kernel::NewElement<TGeometryElement>();
        element->SetName(std::to_string(record));
        // Now and then an element of another kind, which the export leaves out.
        const int shapeKind = record > 0 && input.Byte() % 7 == 0 ? (kind + 1) % 3 : kind;
        element->SetGeometry(Shape(input, shapeKind));
        layer->AddElement(element);
    }
    const std::string target = fuzz::WriteScratch(data, 0, ".out") + ".shp";
    auto tool = kernel::MakeElement<TExportSHPFile>();
    tool->SetNoProgress(true);
    tool->SetLayer(layer.get());
    tool->SetFileName(target);
    tool->SetExportDBF((head & 4) != 0);
    tool->SetNextFieldDef("NAZEV,C,20");
    tool->GetTransferModel()->AddNameIsValue("Name=NAZEV");
    tool->DoIt();
    fuzz::Settle();
    if (layer->ElementsCount() == 0)
        return 0;

    std::ifstream in(target, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    lumaro::ShpReader reader(file);
    lumaro::ShpRecord record;
    int records = 0;
    while (reader.Next(record))
    {
        ++records;
        if (record.header.GetRecNo() != records)
            std::abort();
        if (record.header.GetShapeType() != lumaro::shpPolygon)
            continue;
        const lumaro::ShpPolyContent poly = lumaro::ReadPolyContent(record.content);
        for (std::size_t part = 0; part < poly.parts.size(); ++part)
        {
            const auto first = static_cast<std::size_t>(poly.parts[part]);
            const std::size_t last = part + 1 < poly.parts.size() ? poly.parts[part + 1] - 1 : poly.points.size() - 1;
            if (poly.points[first].GetX() != poly.points[last].GetX() || poly.points[first].GetY() != poly.points[last].GetY())
                std::abort();
        }
    }
    if (records != tool->GetExportLayer()->ElementsCount())
        std::abort();
    auto import = kernel::MakeElement<TShapeFileImport>();
    try
    {
        import->SetFileName(target);
        kernel::Free(import->ReadAreas());
        kernel::Free(import->ReadLines());
        kernel::Free(import->ReadPoints());
    }
    catch (const std::exception&)
    {
        std::abort(); // the export's own files must read back
    }
    fuzz::Settle();
    return 0;
}
