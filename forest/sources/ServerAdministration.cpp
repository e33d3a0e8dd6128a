/*
 * Copies, renumbers and deletes whole units, table by table, selected by code and variant. In a
 * copy, KopirujLHC queries one source table at a time, zkopirujCeleQuery walks the result and
 * VlozRadek writes its current row through Vloz. Errors travel back the same way, gaining the
 * table and row number, until VJedneTransakci rolls the target back. Renumbering and deleting are
 * plain statements per table inside the same wrapper. Log and progress callbacks may be empty,
 * which Zapis and Ukaz check.
 */
#include "forest/sources/ServerAdministration.h"

#include "kernel/ErrorSentence.h"
#include "platform/Services.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace forest_sources {

using platform::db::PgConnection;
using platform::db::PgResult;
using platform::db::PgValue;
using platform::db::PgValues;
using platform::db::SqlError;

namespace {

// Tables are copied in this order after the `LHC` row, and changed in the exact reverse below. A
// new table of the unit belongs in both lists: left out of the first it would be missing from
// copies without an error, left out of the second its rows would keep the old code or survive a
// delete.
const char* const kPoradiKopie[] = {"MAJETEK", "POROST", "BEZLESI",  "JINE_POZ",   "PREKRYV", "POROST_SKUP",
                                    "PS_V_KU", "ETAZ",   "DREV_ZALES", "DREVINA", "SKODY"};
const char* const kPoradiZmen[] = {"SKODY",   "DREVINA", "DREV_ZALES", "ETAZ",    "PS_V_KU", "POROST_SKUP",
                                   "PREKRYV", "JINE_POZ", "BEZLESI",   "POROST",  "MAJETEK"};

// Only `a` is upper-cased, so `b` must be given in capitals. PostgreSQL reports a column created
// without quotes in lower case, and "lhc_kod" has to match "LHC_KOD".
bool Stejne(const std::string& a, const char* b)
{
    return std::equal(a.begin(), a.end(), b, b + std::char_traits<char>::length(b),
                      [](char x, char y) { return std::toupper(static_cast<unsigned char>(x)) == y; });
}

std::string BezMezer(const std::string& text)
{
    std::string result;
    for (const char c : text)
        if (c != ' ')
            result += c;
    return result;
}

void Zapis(const Protokol& protokol, const std::string& line)
{
    if (protokol)
        protokol(line);
}

void Ukaz(const TextPrubehu& prubeh, const std::string& text)
{
    if (prubeh)
        prubeh(text);
}

/// Runs the work in the connection's transaction (begun when none is open) and commits it; a failure rolls it
/// back and goes on to the caller.
template <class Work> void VJedneTransakci(PgConnection& db, Work work)
{
    // A transaction that is already open is joined, not nested, so the commit or rollback below
    // also settles whatever the caller did in it earlier.
    if (!db.InTransaction())
        db.Begin();
    try
    {
        work();
        // The commit stands inside the try so that a failure of the commit itself takes the
        // rollback path too.
        db.Commit();
    }
    catch (...)
    {
        db.Rollback();
        throw;
    }
}

// Builds one insert from the current row of `zdroj`. Columns named lhc_kod, lhc_kod_id and odd
// give three quoted names and the places $1, $2, $3. The target must have every column of the
// source under the same name. The table name goes in unquoted, so the server folds its case, while
// column names are quoted exactly as reported.
std::string Vloz(PgConnection& cil, const std::string& tabulka, const std::string& novaVarianta,
                 const std::string& novyKod, const std::optional<std::string>& oddId, const PgResult& zdroj)
{
    std::string sloupce;
    std::string mista;
    PgValues values;
    for (int field = 0; field < zdroj.FieldCount(); ++field)
    {
        const std::string name = zdroj.FieldName(field);
        // The replacements are tested before the null check, so a null code or variant in the
        // source is replaced as well. Without `oddId` the column `ODD_ID` falls through and is
        // copied like the others.
        if (Stejne(name, "LHC_KOD"))
            values.emplace_back(novyKod);
        else if (Stejne(name, "LHC_KOD_ID"))
            values.emplace_back(novaVarianta);
        else if (Stejne(name, "ODD_ID") && oddId)
            values.emplace_back(*oddId);
        else if (zdroj.IsNull(zdroj.RecNo(), field))
            values.emplace_back();
        else
            values.emplace_back(zdroj.Value(zdroj.RecNo(), field));
        sloupce += (field ? ", " : "") + PgConnection::QuoteIdentifier(name);
        // The value has just been appended, so the size is the number of its own place: the first
        // column gets $1.
        mista += (field ? ", $" : "$") + std::to_string(values.size());
    }
    const std::string sql = "insert into " + tabulka + " (" + sloupce + ") values (" + mista + ")";
    cil.Execute(sql, values);
    return sql;
}

} // namespace

void VlozRadek(RezimKopie rezim, const Protokol& protokol, PgConnection& cil, const std::string& tabulka,
               const std::string& novaVarianta, const std::string& novyKod, const std::optional<std::string>& oddId,
               const PgResult& zdroj)
{
    // A whole unit needs neither savepoint nor second try: its first refused row ends the copy,
    // and the caller's rollback undoes the rest.
    if (rezim == RezimKopie::CelyCelek)
    {
        Vloz(cil, tabulka, novaVarianta, novyKod, oddId, zdroj);
        return;
    }
    // A refused statement spoils the transaction it runs in; the savepoint keeps the caller's transaction usable.
    const bool savepoint = cil.InTransaction();
    // PostgreSQL accepts a savepoint only inside a transaction. Without one each insert stands
    // alone and there is nothing to return to.
    if (savepoint)
        cil.Execute("savepoint vloz_radek");
    try
    {
        Vloz(cil, tabulka, novaVarianta, novyKod, oddId, zdroj);
        if (savepoint)
            cil.Execute("release savepoint vloz_radek");
        return;
    }
    catch (const platform::db::ConnectionLost&)
    {
        // With the connection gone, neither the return to the savepoint nor the second try could
        // run, so the error passes on at once.
        throw;
    }
    catch (const SqlError& error)
    {
        // Rolling back to a savepoint keeps it defined, so the second try below uses the same one
        // and releases it on success.
        if (savepoint)
            cil.Execute("rollback to savepoint vloz_radek");
        Zapis(protokol, "Nelze provést zápis do tabulky " + tabulka + ": " + kernel::SayError(error));
        // This is the `ODD_ID` the refused insert really sent: the replacement when given,
        // otherwise the source's own. If it was already -1, a second try would send the same row
        // again.
        const std::string puvodni = oddId ? *oddId : zdroj.AsString("ODD_ID");
        // A row left out would make the copy answer done, and a move then delete the source part with it.
        if (BezMezer(puvodni) == "-1")
            throw;
    }
    Zapis(protokol, "Zkusím to nahrát s ODD_ID=-1");
    try
    {
        Vloz(cil, tabulka, novaVarianta, novyKod, std::string("-1"), zdroj);
        if (savepoint)
            cil.Execute("release savepoint vloz_radek");
    }
    catch (const platform::db::ConnectionLost&)
    {
        throw;
    }
    catch (const SqlError& error)
    {
        // The caller's transaction is made usable again even though the row is given up; whether
        // to go on is the caller's decision.
        if (savepoint)
            cil.Execute("rollback to savepoint vloz_radek");
        Zapis(protokol, "Nelze provést zápis do tabulky " + tabulka + ": " + kernel::SayError(error));
        throw;
    }
}

int zkopirujCeleQuery(const std::string& tabulka, RezimKopie rezim, const Protokol& protokol,
                      const std::optional<std::string>& oddId, const std::string& novaVarianta,
                      const std::string& novyKod, PgResult& zdroj, PgConnection& cil, const TextPrubehu& prubeh)
{
    const bool cely = rezim == RezimKopie::CelyCelek;
    if (cely)
        Zapis(protokol, "V tabulce " + tabulka + " začínám kopírovat.");
    Ukaz(prubeh, "otvirám tabulku " + tabulka);
    int i = 0;
    for (zdroj.First(); !zdroj.Eof(); zdroj.Next())
    {
        try
        {
            VlozRadek(rezim, protokol, cil, tabulka, novaVarianta, novyKod, oddId, zdroj);
        }
        catch (const platform::db::ConnectionLost&)
        {
            // Passed on unchanged, because wrapping it as below would hide from callers that the
            // connection was lost.
            throw;
        }
        catch (const SqlError& error)
        {
            // `i` counts finished rows, so a failure on the third row finds it at 2 and reports
            // row 3.
            throw SqlError("V tabulce " + tabulka + " nelze zapsat řádek " + std::to_string(i + 1) + ": " +
                           kernel::SayError(error));
        }
        ++i;
        Ukaz(prubeh, "Kopiruju tabulku " + tabulka + " " + std::to_string(i));
        // The whole copy is one transaction; the log still tells how far it got.
        if (cely && i % 100 == 0)
            Zapis(protokol, "V tabulce " + tabulka + " zkopírováno " + std::to_string(i) + " řádků");
    }
    Ukaz(prubeh, "zavírám tabulku " + tabulka);
    if (cely)
        Zapis(protokol, "V tabulce " + tabulka + " jsem všechno zkopíroval.");
    return i;
}

bool ExistujeLHC(PgConnection& db, const std::string& kod, const std::string& varianta)
{
    PgResult pocet =
        db.Query("select count(*) as pocet from LHC where LHC_KOD = $1 and LHC_KOD_ID = $2", {kod, varianta});
    return pocet.AsInteger("pocet") > 0;
}

void KopirujLHC(PgConnection& zdroj, PgConnection& cil, const std::string& kod, const std::string& varianta,
                const std::string& novyKod, const std::string& novaVarianta, const Protokol& protokol,
                const TextPrubehu& prubeh)
{
    // Only the target is in the transaction; the source is just read. If no row matches the code
    // and variant, zero rows are copied and no error is raised, so ExistujeLHC is the way to find
    // out beforehand.
    VJedneTransakci(cil, [&] {
        Ukaz(prubeh, "Kopíruju řádek LHC");
        PgResult lhc = zdroj.Query("select * from LHC where LHC_KOD = $1 and LHC_KOD_ID = $2", {kod, varianta});
        // The `LHC` row goes first, with empty callbacks, so this single row adds no log lines.
        // Here and below no `ODD_ID` is passed, which keeps the source's values.
        zkopirujCeleQuery("LHC", RezimKopie::CelyCelek, {}, std::nullopt, novaVarianta, novyKod, lhc, cil, {});
        for (const char* tabulka : kPoradiKopie)
        {
            Ukaz(prubeh, std::string("Kopíruju tabulku ") + tabulka);
            PgResult radky = zdroj.Query(std::string("select * from ") + tabulka +
                                             " where LHC_KOD = $1 and LHC_KOD_ID = $2",
                                         {kod, varianta});
            zkopirujCeleQuery(tabulka, RezimKopie::CelyCelek, protokol, std::nullopt, novaVarianta, novyKod, radky,
                              cil, prubeh);
        }
    });
    // Shown after the wrapper has returned, that is, once the commit has succeeded.
    Ukaz(prubeh, "Hotovo - zkopírováno LHC");
}

void PrecislujLHC(PgConnection& db, const std::string& kod, const std::string& varianta, const std::string& novyKod,
                  const std::string& novaVarianta, const TextPrubehu& prubeh)
{
    VJedneTransakci(db, [&] {
        std::vector<const char*> tabulky(std::begin(kPoradiZmen), std::end(kPoradiZmen));
        // `LHC` is not in the shared list, because SmazLHC handles it separately with its own
        // message; here it is appended as the last table.
        tabulky.push_back("LHC");
        for (const char* tabulka : tabulky)
        {
            Ukaz(prubeh, std::string("Přečíslovávám LHC v tabulce ") + tabulka);
            // $1 and $2 are the new pair, $3 and $4 the old one; the values below must keep that
            // order, or the update would look for the new unit.
            db.Execute(std::string("update ") + tabulka +
                           " set LHC_KOD = $1, LHC_KOD_ID = $2 where LHC_KOD = $3 and LHC_KOD_ID = $4",
                       {novyKod, novaVarianta, kod, varianta});
        }
    });
    Ukaz(prubeh, "Přečíslování LHC provedeno ");
}

void SmazLHC(PgConnection& db, const std::string& kod, const std::string& varianta, const std::string& nazev,
             const TextPrubehu& prubeh)
{
    VJedneTransakci(db, [&] {
        // `nazev` serves the progress text alone; the rows are chosen by code and variant.
        for (const char* tabulka : kPoradiZmen)
        {
            Ukaz(prubeh, "Mazání řádků LHC " + kod + "*" + nazev +
                             (std::string(tabulka) == "DREVINA" ? " " + varianta : std::string()) + " v tabulce  " +
                             tabulka + " ");
            db.Execute(std::string("delete from ") + tabulka + " where LHC_KOD = $1 and LHC_KOD_ID = $2",
                       {kod, varianta});
        }
        Ukaz(prubeh, "Mažu řádek tabulky LHC");
        // The unit's own row goes after all its tables, in the same transaction, so a failure here
        // brings their rows back too.
        db.Execute("delete from LHC where LHC_KOD = $1 and LHC_KOD_ID = $2", {kod, varianta});
    });
    Ukaz(prubeh, "LHC smazáno");
}

std::vector<std::string> VybCarka(PgConnection& db)
{
    // The upper bound is exclusive, hence 1000099 is the last code covered. The apostrophe is
    // looked for in the loop, not by the query, so every group in the range is fetched.
    PgResult skupiny = db.Query("select LHC_KOD, LHC_KOD_ID, ODD, DIL, POR, PSK, PSK_P, PSK_TEXT from POROST_SKUP "
                                "where LHC_KOD_ID = 0 and LHC_KOD >= $1 and LHC_KOD < $2 "
                                "order by LHC_KOD, ODD, DIL, POR, PSK",
                                {100000, 1000100});
    std::vector<std::string> podminky;
    for (skupiny.First(); !skupiny.Eof(); skupiny.Next())
        if (skupiny.AsString("PSK_TEXT").find('\'') != std::string::npos)
            podminky.push_back("or( LHC_KOD=" + skupiny.AsString("LHC_KOD") + " and ODD=" + skupiny.AsString("ODD") +
                               " and DIL='" + skupiny.AsString("DIL") + "' and POR='" + skupiny.AsString("POR") +
                               "' and PSK='" + skupiny.AsString("PSK") + "' )");
    return podminky;
}

} // namespace forest_sources
