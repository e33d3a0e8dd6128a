// The .xlsx workbook reader: the zip container and its XML parts, within limits small enough for quick runs.
#include "fuzz/FuzzSupport.h"

#include "persistence/Workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    const std::string path = fuzz::WriteScratch(data, size, ".xlsx");
    persistence::WorkbookLimits limits;
    limits.maxEntrySize = 4u << 20;
    limits.maxTotalSize = 16u << 20;
    limits.maxCells = 1u << 16;
    try
    {
        const persistence::Workbook workbook = persistence::ReadWorkbook(path, limits);
        std::size_t bytes = 0;
        for (const persistence::Sheet& sheet : workbook.sheets)
            for (const auto& [position, cell] : sheet.cells)
                bytes += cell.text.size() + cell.format.numberFormat.size();
        (void)bytes;
    }
    catch (const persistence::WorkbookError&)
    {
    }
    return 0;
}
