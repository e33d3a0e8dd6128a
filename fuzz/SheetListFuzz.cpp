// Lists of 1:50 000 sheets of the derived state map ("MAPLSMO.TXT"): parsed, every sheet read filed in an index,
// and the names and sheets at a few points looked up.
#include "fuzz/FuzzSupport.h"

#include "mapdoc/sheets/SheetListReader.h"
#include "mapdoc/sheets/TSMO.h"

#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<sheets::SheetListLine> lines;
    try
    {
        sheets::ParseSheetList(text, "fuzz", lines);
    }
    catch (const sheets::EBadSheetLine&)
    {
        // the lines before the bad one are kept
    }
    kernel::ElementPtr<TSMO> index = kernel::MakeElement<TSMO>();
    for (const sheets::SheetListLine& line : lines)
        index->AddSMO50ByLine(line.a, line.b, line.zkratka, line.name);
    if (!lines.empty())
    {
        const sheets::SheetListLine& first = lines.front();
        const double x = -25000.0 * first.a - 12345.5;
        const double y = -20000.0 * first.b - 9876.5;
        (void)index->SMO2FullNameAt(x, y);
        (void)index->SMO25NameAt(x, y);
        if (TSMO_50* sheet = index->SMO50At(x, y))
        {
            sheet->CreateDetail();
            (void)index->SMO10At(x, y);
        }
    }
    return 0;
}
