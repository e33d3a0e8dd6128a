// Kontroly → Seznam chyb as a forester reads it after the task's checks ran over the demo's stand map: every fault
// says what it is in words, and every number in it (a length, an area, an angle, a place) has two decimal places
// after the decimal comma.
#include "ProgramOnDemo.h"

#include "processing/TGeometryListForm.h"

#include <QListWidget>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ErrorListNumbers : public app_tests::ProgramOnDemo
{
protected:
    /// The fault rows of Seznam chyb (headings left out), each without its row number.
    std::vector<QString> FaultRows()
    {
        std::vector<QString> rows;
        for (int i = 0; i < tool->ToolsCount(); ++i)
            if (auto* list = dynamic_cast<TGeometryListForm*>(tool->GetTool(i)))
                for (int row = 0; TGeometryList_Form* form = list->GetListForm(); ++row)
                {
                    if (row >= form->List->count())
                        break;
                    if (form->ElementAt(row))
                        rows.push_back(form->List->item(row)->text().section(QStringLiteral(". "), 1));
                }
        return rows;
    }
};

TEST_F(ErrorListNumbers, EveryFaultIsSaidInWordsWithItsNumbersToTwoPlaces)
{
    RunScript("MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"\n");
    ASSERT_NE(ProjectData()->FindElementName("Porostni_skupiny"), nullptr);
    const std::string layers = "local lesnik = require(\"Lesnik\")\n"
                               "local linie = lesnik.Data():FindElementByName(\"Porostni_linie\")\n"
                               "local plochy = lesnik.Data():FindElementByName(\"Porostni_skupiny\")\n";
    // Each check of the task, with limits that the demo's planted faults and its ordinary stands both meet.
    for (const char* run : {"lesnik.KontrolaLiniiPloch(plochy, linie)", "lesnik.KontrolaPrekryvu(linie, \"0,01\")",
                            "lesnik.KontrolaPriblizeni(linie, \"0,5\")", "lesnik.KontrolaUhluVUzlech(linie, \"5\")",
                            "lesnik.KontrolaDelek(linie, \"0,5\")", "lesnik.KontrolaBoduPloch(plochy)",
                            "lesnik.KontrolaUhlu(plochy, \"91\", \"180\")"})
        RunScript(layers + run + "\n");
    ASSERT_NE(TriggerAction("Kontroly", "Seznam chyb"), nullptr);
    const std::vector<QString> rows = FaultRows();
    ASSERT_GE(rows.size(), 4u) << "the demo's planted faults are listed";

    const QRegularExpression number("-?\\d+(,\\d+)?");
    // The checks' short labels and program words a forester does not read.
    const QRegularExpression raw("\\b(Are|sour|Hodnota:|BB|BL|LB|LL|Hole|Exists|Missing)\\b|^T[A-Z][A-Za-z_]+$");
    int numbers = 0;
    std::vector<std::string> faulty;
    for (const QString& row : rows)
    {
        bool sound = !raw.match(row).hasMatch() && !row.isEmpty() && row.front().isLetter();
        for (QRegularExpressionMatchIterator it = number.globalMatch(row); it.hasNext();)
        {
            const QRegularExpressionMatch found = it.next();
            ++numbers;
            sound = sound && found.captured(1).size() == 3;
        }
        if (!sound)
            faulty.push_back(row.toStdString());
    }
    EXPECT_GE(numbers, 4) << "the faults give their measures";
    EXPECT_EQ(faulty, std::vector<std::string>{});
}

} // namespace
