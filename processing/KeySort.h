#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace processing {

/**
 * Sorts records by an unsigned key of 32 or 64 bits, ascending, keeping records of equal keys in the order they
 * were given (a stable sort): a least-significant-digit radix sort, 11 bits a pass, that passes over the digits all
 * keys share. The records come in chunks, as they were gathered (so that gathering never copies them to grow); the
 * passes use the chunks as their second array and free them at the end. The answer goes to `sorted`, whatever it
 * held: its memory is used again when it has room.
 *
 * Costs a few passes over the records, whatever the order they came in: no comparisons.
 */
template <class Record, class ChunkAllocator, class SortedAllocator, class KeyOf>
void SortByKey(std::vector<std::vector<Record, ChunkAllocator>>& chunks, KeyOf keyOf,
               std::vector<Record, SortedAllocator>& sorted)
{
    using Key = decltype(keyOf(chunks.front().front()));
    static_assert(std::is_unsigned_v<Key>, "the key is an unsigned number");
    constexpr int kBits = 11;
    constexpr int kPasses = (8 * static_cast<int>(sizeof(Key)) + kBits - 1) / kBits;
    constexpr std::size_t kBuckets = std::size_t{1} << kBits;
    const auto digit = [](Key key, int pass) {
        return static_cast<std::size_t>((key >> (pass * kBits)) & (kBuckets - 1));
    };

    std::size_t count = 0;
    std::vector<std::array<std::size_t, kBuckets>> counts(kPasses);
    for (auto& perDigit : counts)
        perDigit.fill(0);
    for (const auto& chunk : chunks)
        for (const Record& record : chunk)
        {
            const Key key = keyOf(record);
            for (int pass = 0; pass < kPasses; ++pass)
                ++counts[static_cast<std::size_t>(pass)][digit(key, pass)];
            ++count;
        }
    // A pass whose digit is the same for every record would move them in their order: it is left out.
    std::vector<int> passes;
    for (int pass = 0; pass < kPasses; ++pass)
    {
        const auto& perDigit = counts[static_cast<std::size_t>(pass)];
        bool shared = false;
        for (std::size_t bucket = 0; bucket < kBuckets && !shared; ++bucket)
            shared = perDigit[bucket] == count;
        if (!shared)
            passes.push_back(pass);
    }

    const auto startsOf = [&](int pass) {
        std::array<std::size_t, kBuckets> starts;
        std::size_t at = 0;
        for (std::size_t bucket = 0; bucket < kBuckets; ++bucket)
        {
            starts[bucket] = at;
            at += counts[static_cast<std::size_t>(pass)][bucket];
        }
        return starts;
    };
    // The passes move the records back and forth between one new array and the chunks they came in, whose memory
    // the process has already touched: a pass costs less than fresh pages for a second array.
    sorted.resize(count);
    struct Place
    {
        std::size_t chunk, at;
    };
    const auto stepOver = [&](Place& place) {
        while (place.chunk < chunks.size() && place.at == chunks[place.chunk].size())
        {
            ++place.chunk;
            place.at = 0;
        }
    };
    bool inChunks = true;
    for (const int pass : passes)
    {
        std::array<std::size_t, kBuckets> next = startsOf(pass);
        if (inChunks)
        {
            for (const auto& chunk : chunks)
                for (const Record& record : chunk)
                    sorted[next[digit(keyOf(record), pass)]++] = record;
        }
        else
        {
            // Each bucket's first place in the chunks, the buckets' starts being in order.
            std::array<Place, kBuckets> places;
            Place place{0, 0};
            std::size_t placeIndex = 0;
            for (std::size_t bucket = 0; bucket < kBuckets; ++bucket)
            {
                for (; placeIndex < next[bucket]; ++placeIndex)
                {
                    stepOver(place);
                    ++place.at;
                }
                stepOver(place);
                places[bucket] = place;
            }
            for (const Record& record : sorted)
            {
                Place& to = places[digit(keyOf(record), pass)];
                chunks[to.chunk][to.at++] = record;
                stepOver(to);
            }
        }
        inChunks = !inChunks;
    }
    if (inChunks)
    {
        std::size_t at = 0;
        for (const auto& chunk : chunks)
            for (const Record& record : chunk)
                sorted[at++] = record;
    }
    chunks.clear();
}

} // namespace processing
