// Feeds arbitrary bytes to the readers of Dunel block files: the record files (whole and through a stream),
// INFO.TXT and TN.TTX. The first byte picks the file kind and the code page; the rest is the file. Records that
// decode are encoded again, which must succeed: every value a Real48 can hold can be written.
#include "dunel/DunelErrors.h"
#include "dunel/DunelInfoFile.h"
#include "dunel/DunelRecordFile.h"
#include "dunel/DunelTextFile.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

template <class Record> void ReadRecords(std::span<const std::uint8_t> bytes)
{
    for (const Record& record : dunel::DecodeRecords<Record>(bytes))
        dunel::RecordFormat<Record>::Encode(record);
    std::istringstream in(std::string(bytes.begin(), bytes.end()), std::ios::binary);
    dunel::RecordFile<Record> file(in);
    for (std::size_t i = 0; i < file.Count(); ++i)
        file.Get(i);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t selector = data[0];
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    try
    {
        switch (selector % 7)
        {
        case 0:
            ReadRecords<TSour>(bytes);
            break;
        case 1:
            ReadRecords<TLin>(bytes);
            break;
        case 2:
            ReadRecords<TPlocha>(bytes);
            break;
        case 3:
            ReadRecords<TBodRecord>(bytes);
            break;
        case 4:
            ReadRecords<TTextRecord>(bytes);
            break;
        case 5: {
            std::istringstream in(std::string(bytes.begin(), bytes.end()), std::ios::binary);
            dunel::ReadInfoFile(in);
            break;
        }
        default: {
            std::istringstream in(std::string(bytes.begin(), bytes.end()), std::ios::binary);
            dunel::TextLineReader reader(in, static_cast<TCodePage>((selector / 7) % 4));
            std::string line;
            while (reader.Next(line))
            {
                std::ostringstream out;
                dunel::WriteTextLine(out, line, TCodePage::cp852);
            }
            break;
        }
        }
    }
    catch (const EDunelFile&)
    {
        // A clear refusal of a broken file is the expected answer.
    }
    return 0;
}
