#pragma once

#include "dunel/DunelRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <span>
#include <vector>

namespace dunel {

/// The byte form of each record type: its size and its codec.
template <class Record> struct RecordFormat;

template <> struct RecordFormat<TSour>
{
    static constexpr std::size_t kSize = kCrdRecordSize;
    static TSour Decode(std::span<const std::uint8_t, kSize> bytes) { return DecodeSour(bytes); }
    static std::array<std::uint8_t, kSize> Encode(const TSour& record) { return EncodeSour(record); }
};
template <> struct RecordFormat<TLin>
{
    static constexpr std::size_t kSize = kLinRecordSize;
    static TLin Decode(std::span<const std::uint8_t, kSize> bytes) { return DecodeLin(bytes); }
    static std::array<std::uint8_t, kSize> Encode(const TLin& record) { return EncodeLin(record); }
};
template <> struct RecordFormat<TPlocha>
{
    static constexpr std::size_t kSize = kAreRecordSize;
    static TPlocha Decode(std::span<const std::uint8_t, kSize> bytes) { return DecodePlocha(bytes); }
    static std::array<std::uint8_t, kSize> Encode(const TPlocha& record) { return EncodePlocha(record); }
};
template <> struct RecordFormat<TBodRecord>
{
    static constexpr std::size_t kSize = kPntRecordSize;
    static TBodRecord Decode(std::span<const std::uint8_t, kSize> bytes) { return DecodeBod(bytes); }
    static std::array<std::uint8_t, kSize> Encode(const TBodRecord& record) { return EncodeBod(record); }
};
template <> struct RecordFormat<TTextRecord>
{
    static constexpr std::size_t kSize = kTbxRecordSize;
    static TTextRecord Decode(std::span<const std::uint8_t, kSize> bytes) { return DecodeText(bytes); }
    static std::array<std::uint8_t, kSize> Encode(const TTextRecord& record) { return EncodeText(record); }
};

/**
 * The records of one block file read from a seekable stream by index, one record at a time, so a large TN.CRD
 * costs no more memory than a small one. The count is the stream's size divided by the record size; records are
 * numbered by int32 in the block, so a file of more records than that fails with EDunelFile, as does a stream
 * that cannot be measured or that ends before a record it promised.
 */
class RecordStream
{
public:
    RecordStream(std::istream& in, std::size_t recordSize);

    std::size_t Count() const { return m_count; }
    /// The bytes of record `index` (below Count) into `out`, which holds one record.
    void Read(std::size_t index, std::span<std::uint8_t> out);

private:
    std::istream& m_in;
    std::size_t m_recordSize;
    std::size_t m_count = 0;
    std::size_t m_next = 0; ///< the record the stream stands before; reading it needs no seek
    bool m_positioned = false;
};

/// Typed access to one record file.
template <class Record> class RecordFile
{
public:
    explicit RecordFile(std::istream& in) : m_stream(in, RecordFormat<Record>::kSize) {}

    std::size_t Count() const { return m_stream.Count(); }
    Record Get(std::size_t index)
    {
        std::array<std::uint8_t, RecordFormat<Record>::kSize> bytes{};
        m_stream.Read(index, bytes);
        return RecordFormat<Record>::Decode(bytes);
    }

private:
    RecordStream m_stream;
};

/// Every whole record of a file held in memory; trailing bytes are ignored.
template <class Record> std::vector<Record> DecodeRecords(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t size = RecordFormat<Record>::kSize;
    std::vector<Record> records;
    const std::size_t count = RecordCount(bytes.size(), size);
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        records.push_back(RecordFormat<Record>::Decode(bytes.subspan(i * size).template first<size>()));
    return records;
}

/// Writes one record; EDunelFile when a value cannot be stored or the stream fails.
void WriteRecordBytes(std::ostream& out, std::span<const std::uint8_t> bytes);

template <class Record> void WriteRecord(std::ostream& out, const Record& record)
{
    WriteRecordBytes(out, RecordFormat<Record>::Encode(record));
}

} // namespace dunel
