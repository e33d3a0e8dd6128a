#pragma once

#include "forest/model/TLesniPrvek.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>

class TBezlesiMN;
class TDilec;
class TEtaz;
class TEtazMN;
class TJinyPozemekMN;
class TNasobny_LongIntMN;
class TNasobny_VlastnikMN;
class TOstatniMN;
class TPorost;
class TPorostniSkupina;
class TPorostniSkupinaMN;
class TBezlesi;
class TJinyPozemek;
class TOstatni;

/** The stand, keyed by POR within its sub-compartment; it holds its stand groups and its other area elements. */
class TPorost : public TLesniSlozenyPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TPorost)

    const std::string& GetPOR() const { return m_por; }
    /// Stores the designation and renames the stand ("POR " and it outside a set); a blank one is ignored.
    void SetPOR(const std::string& por);

    TPorostniSkupinaMN* GetPorostniSkupinaMN();
    TBezlesiMN* GetBezlesiMN();
    TJinyPozemekMN* GetJinyPozemekMN();
    TOstatniMN* GetOstatniMN();
    TPorostniSkupina* GetPorostniSkupina();
    TPorostniSkupina* SkupinaIndexem(int index);
    TBezlesi* BezlesiIndexem(int index);
    TJinyPozemek* JinyPozemekIndexem(int index);
    TOstatni* OstatniIndexem(int index);
    TDilec* OwnerDilec();

    /// The site type SLT covering the largest area of the stand's groups (the first on a tie); empty for none.
    std::string PrevazujiciSLT();
    /// The vegetation zone (first digit of SLT) covering the largest area; 0 when no group has one.
    std::int32_t PrevazujiciLVS();

    /// "Porost: " with the sub-compartment's full designation and POR.
    std::string GetCeleOznaceni();
    /// The sub-compartment's short designation and POR ('12a1').
    std::string GetCeleOznaceniKratce();

private:
    std::string m_por;
    kernel::Ref<TPorostniSkupinaMN> m_skupiny;
    kernel::Ref<TBezlesiMN> m_bezlesi;
    kernel::Ref<TJinyPozemekMN> m_jinePozemky;
    kernel::Ref<TOstatniMN> m_ostatni;
};

/** An area element of a stand: its owner numbers and multi-valued nature-protection codes. */
class TLesniPlosnyPrvek : public TLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TLesniPlosnyPrvek)

    TNasobny_VlastnikMN* GetNasobny_VlastnikMN();
    TNasobny_LongIntMN* GetEVL_KODmn();
    TNasobny_LongIntMN* GetNPP_KODmn();
    TNasobny_LongIntMN* GetNPR_KODmn();
    /// The stand the element belongs to; nil when there is none.
    TPorost* OwnerPorost();

    /// The stand's short designation, or an empty text without a stand.
    std::string KratceOznaceniPorostu();

private:
    kernel::Ref<TNasobny_VlastnikMN> m_vlastnici;
    kernel::Ref<TNasobny_LongIntMN> m_evl;
    kernel::Ref<TNasobny_LongIntMN> m_npp;
    kernel::Ref<TNasobny_LongIntMN> m_npr;
};

/** The stand group: the forest area that carries storeys, keyed by PSK (one or more storey designations). */
class TPorostniSkupina : public TLesniPlosnyPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TPorostniSkupina)

    const std::string& GetPSK() const { return m_psk; }
    /**
     * Stores the designation normalised as a path (' 1A /2' → ' 1a/ 2 ') and renames the group. A designation
     * that another group of the same set has is refused: nothing changes and the user is warned.
     */
    void SetPSK(const std::string& psk);

    TEtazMN* GetEtazMN();
    TEtaz* EtazIndexem(int index);

    std::string GetCeleOznaceni();
    /// The stand's short designation and PSK without blanks.
    std::string GetCeleOznaceniKratce();

private:
    std::string m_psk;
    kernel::Ref<TEtazMN> m_etaze;
};

/** An area element without a forest stand. */
class TLesniPlosnyNeporostniPrvek : public TLesniPlosnyPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TLesniPlosnyNeporostniPrvek)

protected:
    /// Stores the number and renames the element in its set.
    void NastavCislo(std::int32_t& field, std::int32_t value);
    /// The stand's short designation, `label` and the number; the label and number alone without a stand.
    std::string Oznaceni(const char* label, std::int32_t number);
};

/** Non-forest land, keyed by BZL. */
class TBezlesi : public TLesniPlosnyNeporostniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TBezlesi)

    std::int32_t GetBZL() const { return m_bzl; }
    void SetBZL(std::int32_t bzl) { NastavCislo(m_bzl, bzl); }
    std::string GetCeleOznaceni() { return Oznaceni(" Bezlesí: ", m_bzl); }
    std::string GetCeleOznaceniKratce() { return Oznaceni("", m_bzl); }

private:
    std::int32_t m_bzl = 0;
};

/** Other land, keyed by JP. */
class TJinyPozemek : public TLesniPlosnyNeporostniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TJinyPozemek)

    std::int32_t GetJP() const { return m_jp; }
    void SetJP(std::int32_t jp) { NastavCislo(m_jp, jp); }
    std::string GetCeleOznaceni() { return Oznaceni(" JinPoz: ", m_jp); }
    std::string GetCeleOznaceniKratce() { return Oznaceni("", m_jp); }

private:
    std::int32_t m_jp = 0;
};

/** Another area, keyed by OST. */
class TOstatni : public TLesniPlosnyNeporostniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TOstatni)

    std::int32_t GetOST() const { return m_ost; }
    void SetOST(std::int32_t ost) { NastavCislo(m_ost, ost); }
    std::string GetCeleOznaceni() { return Oznaceni(" Ostatni: ", m_ost); }
    std::string GetCeleOznaceniKratce() { return Oznaceni("", m_ost); }

private:
    std::int32_t m_ost = 0;
};

class TPorostMoje : public TPorost
{
public:
    QUORDA_ELEMENT_CLASS(TPorostMoje)
};

class TPorostniSkupinaMoje : public TPorostniSkupina
{
public:
    QUORDA_ELEMENT_CLASS(TPorostniSkupinaMoje)
};
