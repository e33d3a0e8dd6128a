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
            switch (record.header.GetShapeType())
            {
            case lumaro::shpPoint:
                lumaro::ReadPointContent(record.content);
                break;
            case lumaro::shpPolyLine:
            case lumaro::shpPolygon:
            case lumaro::shpPolyLineZ:
            case lumaro::shpPolygonZ:
            case lumaro::shpPolyLineM:
                lumaro::ReadPolyContent(record.content);
                break;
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
