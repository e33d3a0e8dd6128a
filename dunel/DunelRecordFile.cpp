/*
 * Measures a block file in whole records, hands out the bytes of one record by index, and writes
 * record bytes. The constructor fixes the count that Read checks its index against, and Read
 * remembers where the stream stands between calls. Failures are thrown as EDunelFile.
 */
#include "dunel/DunelRecordFile.h"

#include "dunel/DunelErrors.h"

#include <limits>

dunel::RecordStream::RecordStream(std::istream& in, std::size_t recordSize) : m_in(in), m_recordSize(recordSize)
{
    m_in.clear();
    m_in.seekg(0, std::ios::end);
    const std::streamoff size = m_in.tellg();
    if (!m_in || size < 0)
        throw EDunelFile("Soubor bloku nelze přečíst: nelze zjistit jeho délku.");
    const std::size_t count = RecordCount(static_cast<std::uint64_t>(size), recordSize);
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw EDunelFile("Soubor bloku má víc záznamů, než blok může očíslovat.");
    m_count = count;
}

void dunel::RecordStream::Read(std::size_t index, std::span<std::uint8_t> out)
{
    if (index >= m_count || out.size() != m_recordSize)
        throw EDunelFile("Záznam " + std::to_string(index) + " v souboru bloku není.");
    // Records read in order follow each other in the stream: seeking would throw away the stream's buffer.
    if (!m_positioned || index != m_next)
    {
        // An earlier short read leaves the fail state set, and seeking does not work until it is
        // cleared.
        m_in.clear();
        m_in.seekg(static_cast<std::streamoff>(index * m_recordSize));
    }
    // Dropped before the read and restored only after a whole record has arrived, so the call
    // after a failure seeks again instead of trusting an unknown position.
    m_positioned = false;
    m_in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (m_in.gcount() != static_cast<std::streamsize>(out.size()))
        throw EDunelFile("Soubor bloku skončil uprostřed záznamu " + std::to_string(index) + ".");
    m_next = index + 1;
    m_positioned = true;
}

void dunel::WriteRecordBytes(std::ostream& out, std::span<const std::uint8_t> bytes)
{
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw EDunelFile("Do souboru bloku nelze zapisovat.");
}
