// Feeds arbitrary bytes to the shapefile codec as a main file: the record walk and the decoding of every record's
// content. Broken data must end in EShapeFileError, never in a read past the end or an unbounded allocation.
#include "layers/ShpReader.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        lumaro::ShpReader reader(std::span<const std::uint8_t>(data, size));
        lumaro::ShpRecord record;
        while (reader.Next(record))
        {
            const std::int32_t type = record.header.GetShapeType();
            switch (type)
            {
            case lumaro::shpPoint:
            case lumaro::shpPointZ:
            case lumaro::shpPointM:
                lumaro::ReadPointContent(record.content);
                lumaro::BeyondXY(type, record.content, 0, 1);
                break;
            case lumaro::shpPolyLine:
            case lumaro::shpPolygon:
            case lumaro::shpPolyLineZ:
            case lumaro::shpPolygonZ:
            case lumaro::shpPolyLineM:
            case lumaro::shpPolygonM: {
                const lumaro::ShpPolyContent poly = lumaro::ReadPolyContent(record.content);
                lumaro::BeyondXY(type, record.content, poly.parts.size(), poly.points.size());
                break;
            }
            default:
                break;
            }
        }
    }
    catch (const EShapeFileError&)
    {
    }
    return 0;
}
