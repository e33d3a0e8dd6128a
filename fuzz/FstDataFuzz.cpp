// TPrenasecZeStandarduData: a whole read of an FST data file, once plainly and once up to the ODD column with the
// repositioning the forest unit uses (the last byte chooses where it jumps back to).
#include "fuzz/FuzzSupport.h"

#include "exchange/forestplan/FstDataReader.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    const std::string path = fuzz::WriteScratch(data, size, ".FST");
    std::vector<std::int64_t> starts;
    {
        TPrenasecZeStandarduData reader(path);
        reader.NastavCistJenPoODD(true);
        // The declared row count may be far above what the file holds: the index walk stops with the file.
        while (!reader.Konec() && reader.NactiRadek() && starts.size() < 100000)
        {
            starts.push_back(reader.SeekRadku());
            (void)reader.CisloOddeleni();
        }
        reader.NastavCistJenPoODD(false);
        if (!starts.empty())
            reader.Posun(starts[size > 0 ? data[size - 1] % starts.size() : 0]);
        else
            reader.PosunNaKonec();
        reader.NastavCisloNactenehoRadku(0);
        reader.NactiBlok();
        while (!reader.Konec())
        {
            reader.NactiRadek();
            for (int column = 0; column < TPrenasecZeStandarduData::kZnamychSloupcu; ++column)
                (void)reader.HodnotaSloupce(column);
        }
    }
    fuzz::Settle();
    return 0;
}
