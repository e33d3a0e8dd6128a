#pragma once

#include "graphics/GeometryTypes.h"
#include "kernel/PropInfo.h"
#include "outside/symbol/TextTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

/**
 * The records of a Dunel block's binary files, as values, and their byte form.
 *
 * Every field is read and written at its offset, little-endian, never by copying a compiler struct, so the layout
 * holds on any machine. Real fields are Real48: reading never fails (a zero exponent byte is 0 whatever follows);
 * writing fails with EDunelFile for a value the format cannot hold (see dunel::EncodeReal48). Bytes marked unused
 * are ignored on reading and written as zero.
 *
 * Values are held as the file has them: pairs and rectangles in file values, before any coordinate system
 * (dunel/DunelCoordinates.h converts them).
 */

/// The flags of a line record.
enum class TLinAtribFlag : std::uint8_t
{
    ZrusenaL,
    Netopologicka,
    lnKrivka,
    lnKruznice,
    lnFerguson,
    lnElipsa,
    lnOblouk,
    lnCoons,
};
inline constexpr const char* kLinAtribIds[] = {"ZrusenaL",   "Netopologicka", "lnKrivka", "lnKruznice",
                                               "lnFerguson", "lnElipsa",      "lnOblouk", "lnCoons"};
constexpr kernel::EnumInfo EnumInfoOf(TLinAtribFlag)
{
    return {"TLinAtribFlag", kLinAtribIds};
}
using TLinAtrib = kernel::Set<TLinAtribFlag>;

/// The flags of an area record; bits 6 and 7 have no name and are carried through.
enum class TPlochAtribFlag : std::uint8_t
{
    NeosetrenaP,
    PlochaBezVazby,
    ZrusenaP,
    PAtr4,
    PAtr5,
    PAtr6,
};
inline constexpr const char* kPlochAtribIds[] = {"NeosetrenaP", "PlochaBezVazby", "ZrusenaP",
                                                 "PAtr4",       "PAtr5",          "PAtr6"};
constexpr kernel::EnumInfo EnumInfoOf(TPlochAtribFlag)
{
    return {"TPlochAtribFlag", kPlochAtribIds};
}
using TPlochAtrib = kernel::Set<TPlochAtribFlag>;

/// The flags of a point record; bits 6 and 7 have no name and are carried through.
enum class TBodAtribFlag : std::uint8_t
{
    ZrusenB,
    BAtr2,
    BAtr3,
    BAtr4,
    BAtr5,
    BAtr6,
};
inline constexpr const char* kBodAtribIds[] = {"ZrusenB", "BAtr2", "BAtr3", "BAtr4", "BAtr5", "BAtr6"};
constexpr kernel::EnumInfo EnumInfoOf(TBodAtribFlag)
{
    return {"TBodAtribFlag", kBodAtribIds};
}
using TBodAtrib = kernel::Set<TBodAtribFlag>;

/**
 * One node link of a line: the next line at one of its end nodes, and whether that line begins there (flag 1) or
 * ends there (flag 0). A number of 0 or less, or not below the count of line records, is no link.
 */
struct TDrziSeLink
{
    std::int32_t Cislo = -1;
    std::uint8_t Flag = 0;

    friend bool operator==(const TDrziSeLink&, const TDrziSeLink&) = default;
};

/// The four node links of a line, in file order.
struct TDrziSe
{
    TDrziSeLink BeginRight; ///< at the first vertex, the next line to the right
    TDrziSeLink EndLeft;    ///< at the last vertex, the next line to the left
    TDrziSeLink BeginLeft;  ///< at the first vertex, the next line to the left
    TDrziSeLink EndRight;   ///< at the last vertex, the next line to the right

    friend bool operator==(const TDrziSe&, const TDrziSe&) = default;
};

/// The links of a line without neighbours: every number −1, every flag 0.
inline constexpr TDrziSe NedrziSe{};

/// A record of TN.LIN.
struct TLin
{
    std::int32_t Cislo = 0;
    std::int16_t Druh = 0;
    std::uint8_t Presnost = 0;
    TLinAtrib Atrib;
    std::uint8_t Vyber = 0;
    std::int16_t Barva = 0;
    std::int16_t Znacka = 0;
    std::int16_t Symbol = 0;
    std::int32_t PrvniBod = 0;    ///< index in TN.CRD of the first vertex
    std::int32_t PosledniBod = 0; ///< index in TN.CRD of the last vertex
    TDrziSe DrziSe;
    std::int32_t LeftArea = 0;
    std::int32_t RightArea = 0;
    double Delka = 0.0;
    TObdelnik Obdelnik; ///< first pair the converted model maximum corner, then the minimum corner
    TSour RefBod;
    double Angle = 0.0;
};

/// A record of TN.ARE.
struct TPlocha
{
    std::int32_t Cislo = 0;
    std::int16_t Druh = 0;
    TPlochAtrib Atrib;
    std::uint8_t Vyber = 0;
    std::int16_t Barva = 0;
    std::int16_t Znacka = 0;
    std::int32_t LineNo = 0;
    std::uint8_t HasChildren = 0;
    std::int32_t PaterNo = 0;
    TSour RefBod;
    TObdelnik Obdelnik;
    double Plocha = 0.0; ///< signed area of the outer ring, m²
};

/// A record of TN.PNT.
struct TBodRecord
{
    std::int32_t Cislo = 0;
    std::int16_t Druh = 0;
    std::uint8_t Presnost = 0;
    TBodAtrib Atrib;
    std::uint8_t Vyber = 0;
    std::int16_t Barva = 0;
    std::int16_t Znacka = 0;
    TSour Poloha;
    double Angle = 0.0;
};

/// A record of TN.TBX; its string is the line of the same index in TN.TTX.
struct TTextRecord
{
    std::int32_t Cislo = 0;
    std::int16_t Druh = 0;
    std::uint8_t Vyber = 0;
    TTextAtrib TextAtrib;
    std::uint8_t TextMode = 0;
    std::uint8_t DunelFont = 0;
    TSour StartPoint;
    double Height = 0.0;
    double WidthCoef = 0.0;
    double Direction = 0.0;
    double Slope = 0.0; ///< degrees
    double Distance = 0.0;
    std::int16_t Barva = 0;
    std::int16_t Znacka = 0;
};

namespace dunel {

inline constexpr std::size_t kCrdRecordSize = 12;
inline constexpr std::size_t kLinRecordSize = 103;
inline constexpr std::size_t kAreRecordSize = 71;
inline constexpr std::size_t kPntRecordSize = 35;
inline constexpr std::size_t kTbxRecordSize = 85;

/// The number of whole records in a file of `fileSize` bytes; trailing bytes are ignored.
constexpr std::size_t RecordCount(std::uint64_t fileSize, std::size_t recordSize)
{
    return static_cast<std::size_t>(fileSize / recordSize);
}

/// Whether an area record is read: no treated, link-less or deleted flag, and an area above 0.001.
bool RegulerniPlocha(const TPlocha& area);

// Decoding takes exactly one record's bytes; encoding writes exactly one record's bytes.
TSour DecodeSour(std::span<const std::uint8_t, kCrdRecordSize> bytes);
TLin DecodeLin(std::span<const std::uint8_t, kLinRecordSize> bytes);
TPlocha DecodePlocha(std::span<const std::uint8_t, kAreRecordSize> bytes);
TBodRecord DecodeBod(std::span<const std::uint8_t, kPntRecordSize> bytes);
TTextRecord DecodeText(std::span<const std::uint8_t, kTbxRecordSize> bytes);

/// The encoders fail with EDunelFile when a real field cannot be held by Real48; nothing useful is written then.
std::array<std::uint8_t, kCrdRecordSize> EncodeSour(const TSour& pair);
std::array<std::uint8_t, kLinRecordSize> EncodeLin(const TLin& line);
std::array<std::uint8_t, kAreRecordSize> EncodePlocha(const TPlocha& area);
std::array<std::uint8_t, kPntRecordSize> EncodeBod(const TBodRecord& point);
std::array<std::uint8_t, kTbxRecordSize> EncodeText(const TTextRecord& text);

} // namespace dunel
