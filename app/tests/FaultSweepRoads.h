#pragma once

// The roads of the fault sweep: each writer of the program as a user takes it, in the script language of the
// program's tasks (the task's dialog left out: the road names the folder or file the user would choose), and what
// the next start reads of it.
#include "FaultSweep.h"

#include "testsupport/forest/Rur98SetBuilder.h"

#include <vector>

namespace app_tests::sweep {

/// Opens the demo unit: a first opening copies the root's set into the user's data folder and derives its tables.
inline const std::string kOpenUnit = "assert(lesnik.OtevritLesniCelek(lesnik.Cesta(lesnik.SlozkaRur98)), "
                                     "\"lesní celek se neotevřel\")\n";

/// Builds the stand map (Lesní mapa → Porostní mapa).
inline const std::string kStandMap = "MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"\n"
                                     "assert(lesnik.LesniModel(), \"porostní mapa nevznikla\")\n";

/// Soubor → Uložit Projekt.
inline const std::string kSaveProject = "lesnik.Prikaz(99)\n";

/// Výstupy → Export XML into the outputs' folder, with the task's word on a failure.
inline const std::string kExportXml = "local soubor = \"@OUT@/lhc.xml\"\n"
                                      "local chyba, text = lesnik.ExportXML(soubor)\n"
                                      "if chyba ~= 0 then\n"
                                      "    local zapsan, zprava = lesnik.ZpravaExportuXML(soubor, chyba, text)\n"
                                      "    if zapsan then lesnik.Informace(zprava) end\n"
                                      "end\n";

/// The next write into the shapefile export's folder: the last layer exported again. What an export leaves for the
/// next one there (the locks of ended writers) goes then, as no start walks a folder the user chose.
inline const std::string kNextExportThere =
    "local vrstvy = lesnik.VrstvyProExport()\n"
    "if #vrstvy > 0 then lesnik.ExportSHP(\"@OUT@\", {vrstvy[#vrstvy].Name}) end\n";

/// The unit's stand map in the project, saved: the home the output roads start from.
inline const std::string kMapped = kOpenUnit + kStandMap + kSaveProject;

/// The sweep's roads. Every road's run ends with the quit, which writes the options and the task bars and gives
/// up the project's lock.
inline std::vector<Road> Roads()
{
    std::vector<Road> roads;
    // The first start: the copy of the shipped project, the options, the task bars, the project's lock.
    roads.push_back({"first start", "", true, "", "", {"data/quorda/Projekty/Demo"}, {}});
    // The first opening of the shipped unit: the copy of its set and plan folder, the derived tables.
    roads.push_back({"unit copy and derived tables", "", false, kOpenUnit, kOpenUnit, {}, {}});
    // Soubor → Uložit Projekt after the stand map was built: the data file, the project file, their backups.
    roads.push_back({"project save", kOpenUnit, false, kOpenUnit + kStandMap + kSaveProject, "", {}, {}});
    // Výstupy → Export XML.
    roads.push_back({"XML export", kMapped, false, kOpenUnit + kExportXml, "", {}, {}});
    // Katastr → Export SHP of every layer: each layer's shapefile set is whole or absent.
    roads.push_back({"shapefile export",
                     kMapped,
                     false,
                     "local pocet, nezapsane = lesnik.ExportSHP(\"@OUT@\")\n"
                     "if #nezapsane > 0 then\n"
                     "    lesnik.Informace(\"Export SHP: nezapsané vrstvy: \" .. table.concat(nezapsane, \", \"))\n"
                     "end\n",
                     kNextExportThere,
                     {"out/*"},
                     {}});
    // Výstupy → Tisk do PDF, with the print's end script.
    roads.push_back({"PDF print",
                     kMapped,
                     false,
                     "local tiskne, proc = lesnik.TiskPDF(\"@OUT@/mapa.pdf\", \"Ryx\\\\Tisk_PDF_Konec.zarvo\")\n"
                     "if not tiskne then lesnik.Informace(\"Mapový list se nevytiskl: \" .. tostring(proc)) end\n",
                     "",
                     {},
                     {}});
    // Výstupy → Export do Dunelu into a new block: the block is one set of files.
    roads.push_back({"Dunel export",
                     kMapped,
                     false,
                     "lesnik.ExportDoDunelu(\"@OUT@/Porosty.BLK\", lesnik.Cesta(lesnik.RidiciSouboryDunelu))\n",
                     "",
                     {"out"},
                     {}});
    // Výstupy → Import XML into a Rur98 set of the user's own (an empty set, as a new unit's).
    roads.push_back({"XML into a Rur98 set",
                     kMapped + kExportXml,
                     false,
                     "local cteni = create(\"TLHC_XMLLoader\")\n"
                     "cteni.PripravLesniCelekZAdresare = \"@HOME@/sada/lhc1\"\n"
                     "cteni.FileName = \"@OUT@/lhc.xml\"\n"
                     "cteni:DoIt()\n"
                     "cteni.UkonciLesniCelek = true\n"
                     "free(cteni)\n",
                     "",
                     {"sada/lhc1"},
                     [](const std::string& home) {
                         testsupport::Rur98SetBuilder builder(home + "/sada-tvorba");
                         builder.Write();
                         fs::copy(fs::path(builder.Data()).parent_path(), home + "/sada", fs::copy_options::recursive);
                         fs::remove_all(home + "/sada-tvorba");
                     }});
    return roads;
}

/**
 * What the sweep finds that is mended elsewhere and not yet landed: each entry names the road, the kind of finding
 * and a part of its detail. Remove an entry when its mend lands; the sweep then holds the road to it.
 */
inline const std::vector<KnownFinding> kKnownFindings = {
    // A replacement of a file set whose rename is refused half way keeps its journal: the set's next export or a
    // reader of it in the program finishes it, and the start does so in the project's folders; no start walks a
    // folder the user chose for an export, so the set stays mixed there until then.
    {"shapefile export", "half", ".export.journal", "a refused rename leaves the set to the next export or reader",
     "rename("},
    {"shapefile export", "leftover", ".export.journal", "a refused rename leaves the set to the next export or reader",
     "rename("},
    {"shapefile export", "not whole", "", "a refused rename leaves the set to the next export or reader", "rename("},
    {"Dunel export", "half", ".dunel.journal", "a refused rename leaves the block to its next export", "rename("},
    {"Dunel export", "leftover", ".dunel.journal", "a refused rename leaves the block to its next export", "rename("},
    {"Dunel export", "not whole", "", "a refused rename leaves the block to its next export", "rename("},
    // The files a start writes at its quit (the options, the task bars) after the project's map or projection
    // drafts could not be written (ENOSPC/EIO on .MMP/.MPP) differ from a clean start's: whole files of another
    // state, seen in the sample now and then; what the quit says of the failed save is not yet looked into.
    {"first start", "half", "config/quorda/", "options after failed project drafts (not yet looked into)"},
    // A save that fails after the backups turned leaves them turned (backups kept while the data file cannot be
    // written); seen in the full sweep at the project file's draft, not yet mended.
    {"project save", "half", "Demo.ME_", "a failed save turns the data backups (not yet mended)"},
    // A fault before the print, at the project's lock or its map drafts, leaves mapa.pdf a page other than a clean
    // run's (the file is whole; what differs on the page is not yet looked into).
    {"PDF print", "half", "out/mapa.pdf",
     "a fault at the project's lock or drafts changes the page (not yet looked into)"},
};

} // namespace app_tests::sweep
