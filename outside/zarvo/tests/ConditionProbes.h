#pragma once

#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <map>
#include <string>

/** Published enumeration of the probe. */
enum TCondProbeColour
{
    cc_Red,
    cc_Green,
};

inline constexpr const char* kCondProbeColourIdentifiers[] = {"cc_Red", "cc_Green"};

constexpr kernel::EnumInfo EnumInfoOf(TCondProbeColour)
{
    return kernel::EnumTable<cc_Green>("TCondProbeColour", kCondProbeColourIdentifiers);
}

/** A named entity publishing the kinds of attributes conditions test: integer, texts, float, Boolean, enumeration. */
class TCondProbe : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TCondProbe)

    std::int32_t GetDruh() const { return druh; }
    void SetDruh(std::int32_t value) { druh = value; }
    const std::string& GetTyp() const { return typ; }
    void SetTyp(const std::string& value) { typ = value; }
    const std::string& GetKod() const { return kod; }
    void SetKod(const std::string& value) { kod = value; }
    const std::string& GetNazev() const { return nazev; }
    void SetNazev(const std::string& value) { nazev = value; }
    double GetPlocha() const { return plocha; }
    void SetPlocha(double value) { plocha = value; }
    bool GetFlag() const { return flag; }
    void SetFlag(bool value) { flag = value; }
    TCondProbeColour GetColour() const { return colour; }
    void SetColour(TCondProbeColour value) { colour = value; }

    std::int32_t druh = 0;
    std::string typ;
    std::string kod;
    std::string nazev;
    double plocha = 0;
    bool flag = false;
    TCondProbeColour colour = cc_Red;
};

/**
 * A probe that also answers attributes it does not publish, as map objects answer the fields of their attribute
 * records through the by-name slots.
 */
class TCondRecordProbe : public TCondProbe
{
public:
    QUORDA_ELEMENT_CLASS(TCondRecordProbe)

    bool HasPropertyByName(const std::string& name) override;
    std::string GetPropertyStringByName(const std::string& name) override;

    std::map<std::string, std::string> record;
};

// Stand-ins for the forest model's unit classes, which conditions name in CLASS(...).

class Tgis_Dilec : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_Dilec)
};

class Tgis_Porost : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_Porost)
};

class Tgis_PorostniSkupina : public TCondProbe
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_PorostniSkupina)
};

/** A descendant of the group class: CLASS of its ancestor is true for it. */
class TCondGroupChild : public Tgis_PorostniSkupina
{
public:
    QUORDA_ELEMENT_CLASS(TCondGroupChild)
};
