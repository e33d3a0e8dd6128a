#pragma once

#include "kernel/PropInfo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

/**
 * One-line declarations of the property forms that every forest class repeats: the same value under several names
 * (a twin), the exchange form of a real number, the text form of the editing grids and the name of a coded value
 * looked up in the unit's code lists. A class lists them in its property table beside its plain properties:
 *
 *     forest::Twin<&TBezlesi::GetPlocha, &TBezlesi::SetPlocha>("BZL_P"),
 *     forest::XmlNumber<&TLHC::GetMVYCH_DO40, &TLHC::SetMVYCH_DO40, 2>("MVYCH_DO40_XML"),
 *     forest::XmlArea<&TBezlesi::GetPlocha, &TBezlesi::SetPlocha, 4>("PSK_P0_XML"),
 *     forest::GridNumber<&TBezlesi::GetPlocha, &TBezlesi::SetPlocha>("BZL_P_st"),
 *     forest::CodeName<&TZvlSt::GetZVL_STATUT, "tb_ZVL_Stat", "Kod">("ZVL_STATUT_nazev"),
 */
namespace forest {

/// A text given to a template as its argument (a table or field name).
template <std::size_t N> struct FixedText
{
    char text[N]{};
    constexpr FixedText(const char (&value)[N]) { std::copy_n(value, N, text); }
};

/// The exchange text of a real: `decimals` decimals, "." as the separator whatever the locale.
std::string XmlNumberText(double value, int decimals);
/// The exchange text of an area: rounded to hundredths first (a half to the even neighbour), then as above.
std::string XmlAreaText(double value, int decimals);
/// A real from an exchange or grid text: blanks removed, "." or "," as the separator, 0 when it is no number.
double NumberFromText(const std::string& text);
/// The grid text of a real: width 6, 2 decimals.
std::string GridNumberText(double value);
/// The "POPIS" of `code` in the code-list table `table` (a property of the unit's tciselnik) keyed by `keyField`;
/// an empty text when `element` reaches no code lists, the look-up's marker text when the code is not listed.
std::string CodeNameText(TElement& element, const char* table, const char* keyField, const std::string& code);

namespace detail {

template <auto Getter> double ReadReal(TElement& element)
{
    return kernel::detail::GetFloat<Getter>(element);
}

template <auto Getter, int Decimals> std::string XmlGet(TElement& element)
{
    return XmlNumberText(ReadReal<Getter>(element), Decimals);
}

template <auto Getter, int Decimals> std::string XmlAreaGet(TElement& element)
{
    return XmlAreaText(ReadReal<Getter>(element), Decimals);
}

template <auto Setter> void RealSet(TElement& element, const std::string& text)
{
    kernel::detail::SetFloat<Setter>(element, NumberFromText(text));
}

template <auto Getter> std::string GridGet(TElement& element)
{
    return GridNumberText(ReadReal<Getter>(element));
}

template <auto Getter> std::string CodeText(TElement& element)
{
    using Value = typename kernel::detail::Accessor<decltype(Getter)>::Value;
    if constexpr (std::is_same_v<Value, std::string>)
        return kernel::detail::GetString<Getter>(element);
    else
        return std::to_string(kernel::detail::GetOrdinal<Getter>(element));
}

template <auto Getter, FixedText Table, FixedText KeyField> std::string CodeNameGet(TElement& element)
{
    return CodeNameText(element, Table.text, KeyField.text, CodeText<Getter>(element));
}

inline constexpr kernel::PropInfo TextForm(const char* name)
{
    kernel::PropInfo info;
    info.name = name;
    info.kind = kernel::tkLString;
    info.storage = kernel::Storage::Never;
    return info;
}

} // namespace detail

/// Another name of a property: reads and writes exactly the same value; never stored (its sibling is).
template <auto Getter, auto Setter> constexpr kernel::PropInfo Twin(const char* name)
{
    return kernel::Property<Getter, Setter>(name).NotStored();
}
/// Another name of a read-only property.
template <auto Getter> constexpr kernel::PropInfo TwinReadOnly(const char* name)
{
    return kernel::ReadOnly<Getter>(name);
}

/// The exchange form of a real: read with `Decimals` decimals and "." ("%.2f"), written with blanks removed and
/// "." or "," as the separator.
template <auto Getter, auto Setter, int Decimals> constexpr kernel::PropInfo XmlNumber(const char* name)
{
    kernel::PropInfo info = detail::TextForm(name);
    info.getString = &detail::XmlGet<Getter, Decimals>;
    info.setString = &detail::RealSet<Setter>;
    return info;
}
/// The same form of a value that is only read.
template <auto Getter, int Decimals> constexpr kernel::PropInfo XmlNumberReadOnly(const char* name)
{
    kernel::PropInfo info = detail::TextForm(name);
    info.getString = &detail::XmlGet<Getter, Decimals>;
    return info;
}

/// The exchange form of an area ("PSK_V_XML" "%.4f"): rounded to hundredths before it is written.
template <auto Getter, auto Setter, int Decimals> constexpr kernel::PropInfo XmlArea(const char* name)
{
    kernel::PropInfo info = XmlNumber<Getter, Setter, Decimals>(name);
    info.getString = &detail::XmlAreaGet<Getter, Decimals>;
    return info;
}
/// The same form of an area that is only read.
template <auto Getter, int Decimals> constexpr kernel::PropInfo XmlAreaReadOnly(const char* name)
{
    kernel::PropInfo info = XmlNumberReadOnly<Getter, Decimals>(name);
    info.getString = &detail::XmlAreaGet<Getter, Decimals>;
    return info;
}

/// The grid form of a real ("_st"): width 6 with 2 decimals; written with blanks removed and "." or ",".
template <auto Getter, auto Setter> constexpr kernel::PropInfo GridNumber(const char* name)
{
    kernel::PropInfo info = detail::TextForm(name);
    info.getString = &detail::GridGet<Getter>;
    info.setString = &detail::RealSet<Setter>;
    return info;
}

/// The name of a coded value ("_nazev"): the "POPIS" of the code that `Getter` reads (a text or an integer) in
/// the unit's code-list table `Table`, keyed by `KeyField`. Read-only.
template <auto Getter, FixedText Table, FixedText KeyField> constexpr kernel::PropInfo CodeName(const char* name)
{
    kernel::PropInfo info = detail::TextForm(name);
    info.getString = &detail::CodeNameGet<Getter, Table, KeyField>;
    return info;
}

} // namespace forest
