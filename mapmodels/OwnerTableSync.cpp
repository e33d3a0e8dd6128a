/*
 * Copies table rows into the owners they number and reports what did not match. ValidateOwnerSync
 * checks the options before a run. SynchronizeOwners then checks the columns, walks the rows once
 * and writes the report after the last row, from the lists gathered on the way.
 */
#include "mapmodels/OwnerTableSync.h"

#include "mapmodels/Tgis_Majitel.h"

#include <QString>

#include <set>
#include <string>
#include <vector>

namespace mapmodels::sync {

namespace {

// The texts become QString first, so that case is also ignored for accented letters, which take
// several bytes in UTF-8.
bool SameNoCase(const std::string& a, const std::string& b)
{
    return QString::fromUtf8(a.c_str()).compare(QString::fromUtf8(b.c_str()), Qt::CaseInsensitive) == 0;
}

/// The first owner whose number is the text exactly ("01" is not "1").
Tgis_Majitel* OwnerNumbered(Tgis_Majitele& owners, const std::string& number)
{
    for (int i = 0; i < owners.ElementsCount(); ++i)
        if (auto* owner = dynamic_cast<Tgis_Majitel*>(owners.Get(i)); owner && owner->GetCislo() == number)
            return owner;
    return nullptr;
}

} // namespace

// The table is checked before the column, so with both missing the table is reported. The owner
// number column is required because it is the key that ties a row to its owner.
std::optional<Refusal> ValidateOwnerSync(bool tableOpen, const OwnerSyncOptions& options)
{
    if (!tableOpen)
        return Refusal{kTableNotOpen, "ed_Table"};
    if (options.vlastnik.empty())
        return Refusal{std::string("Položka pro č.Vlastníka") + kRequiredSuffix, "ed_Vlastnik"};
    return std::nullopt;
}

std::optional<std::string> SynchronizeOwners(Tgis_Majitele& owners, RowSource& rows, const OwnerSyncOptions& o,
                                             Sink& sink)
{
    const std::vector<std::string> columns = {o.vlastnik, o.majDruh, o.majKod, o.prijmeni, o.jmeno, o.adresa, o.comment};
    // This check comes before the first write, so a missing column leaves the owners untouched.
    if (auto missing = MissingColumn(rows, columns))
        return missing;
    auto post = [&](const std::string& line) {
        if (o.protocol)
            sink.Line(line);
    };
    // "Nown" and "New Majitel": the owners the rows reached, and the created owners or the missing numbers.
    std::set<const Tgis_Majitel*> reached;
    std::vector<Tgis_Majitel*> created;
    std::vector<std::string> missingNumbers;
    int missing = 0;
    const int count = rows.RecordCount();
    rows.First();
    sink.Progress(0, count);
    post("Synchronizace Majitelů s tabulkou: " + o.tableName);
    post("START****");
    for (; !rows.Eof(); rows.Next())
    {
        sink.Progress(rows.RecNo(), count);
        const std::string number = rows.Text(o.vlastnik);
        Tgis_Majitel* owner = OwnerNumbered(owners, number);
        // Captures by reference and reads the counts when called, so the lists must be updated
        // before each call.
        auto status = [&] {
            sink.Status("Nenalezeno " + std::to_string(missing) + " Majitelů, " + std::to_string(created.size()) +
                        " vytvořeno");
        };
        if (!owner && o.createMissing)
        {
            owner = owners.FindOrCreateMajitel(number);
            created.push_back(owner);
            status();
        }
        else if (!owner)
        {
            // A missing number is reported once, however many rows carry it.
            bool known = false;
            // Ignores case although the owner lookup is exact: with neither "a1" nor "A1" found,
            // the two rows give one entry.
            for (const std::string& each : missingNumbers)
                known = known || SameNoCase(each, number);
            if (!known)
            {
                missingNumbers.push_back(number);
                ++missing;
                status();
            }
            continue;
        }
        // Created owners are entered too, which keeps them out of the " chybí v DB" lines below.
        // When several rows carry one number, each is written in turn and the last one stands.
        reached.insert(owner);
        owner->SetFixMaj(o.fixMaj);
        // An empty column name skips the write, so the owner keeps its present value.
        if (!o.majDruh.empty())
            owner->SetMAJ_DRUH(rows.Integer(o.majDruh));
        if (!o.majKod.empty())
            owner->SetMAJ_KOD(rows.Text(o.majKod));
        if (!o.jmeno.empty())
            owner->SetJmeno(rows.Text(o.jmeno));
        if (!o.prijmeni.empty())
            owner->SetPrijmeni(rows.Text(o.prijmeni));
        if (!o.adresa.empty())
            owner->SetAdresa(rows.Text(o.adresa));
        if (!o.comment.empty())
            owner->SetComment(rows.Text(o.comment));
    }
    if (o.protocol)
    {
        for (int i = 0; i < owners.ElementsCount(); ++i)
            if (auto* owner = dynamic_cast<Tgis_Majitel*>(owners.Get(i)); owner && !reached.count(owner))
                post(" chybí v DB: " + owner->GetName() + " (" + owner->GetCislo() + ")");
        for (Tgis_Majitel* owner : created)
            post(" Vytvořen nový: " + owner->GetName() + " (" + owner->GetCislo() + ")");
        for (const std::string& number : missingNumbers)
            post(" Chybí v RYXu: " + number);
        post("    ****");
        post("END ****");
        post("konec Synchronizace Majitelů");
    }
    // Asked after the rows are written, so a message can be returned although owners have already
    // changed.
    return IncompleteRun(o.tableName, rows, columns, {});
}

} // namespace mapmodels::sync
