// A long session in the release program, started as a user starts it: `quorda` on a copy of the demo root, without a
// window system, with a start script that opens the demo project and then, 40 times in one run, walks the user's whole
// Kontroly road: the stand map built with the shipped tools into layers of the script's own outside the project's
// data and freed, the project's stand map built (Lesní mapa → Porostní mapa), every one of the 21 checks and repairs
// of Kontroly run on it (each must run), the errors shown as Kontroly → Seznam chyb and Kontroly → Chyby show them, a
// zoom in and out and a redraw. After each round the script shows a box, and the benchmark reads the program's resident
// memory (VmRSS of /proc/<pid>/status) when the box's line reaches standard error.
//
// What a round keeps is the growth per round after the first rounds (which fill caches, the script's libraries and
// the allocator's pools): the slope of the resident memory over the later rounds. Goal: at most 0.5 MB a round.
// The benchmark ends with status 1 when the goal is missed or the session did not run its rounds to the end.
#include "PeerRatio.h"
#include "ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 40;
constexpr int kSettlingRounds = 5; ///< the rounds that fill caches and pools, left out of the slope
constexpr double kGoalMegabytesPerRound = 0.5;

/// The stand map built with the shipped tools into layers and a model of the script's own, outside the project's
/// data, then freed: what a user's script does to look at a variant of the map without touching the project's.
const char* const kStandMapOutsideData = R"(
local function PorostniMapaMimoData()
    local model = create("Tgis_ForestModel")
    local linie = create("TPolyLineString")
    local plochy = create("TRectEntity")
    local seznamLinii = create("TStringListElement")
    seznamLinii.NextNameIsValue = "LIN=" .. lesnik.Cesta(lesnik.LinieMapy)
    local prenos = create("TCreateModelFromLayer")
    prenos.DataModel = seznamLinii
    prenos.LinesLayer = linie
    prenos.FreeRegisterIfPossible = true
    prenos:DoIt()
    free(prenos)
    free(seznamLinii)
    local seznamBodu = create("TStringListElement")
    seznamBodu.NextNameIsValue = "PNT=" .. lesnik.Cesta(lesnik.BodyMapy)
    local stavitel = create("TCreateForestModel")
    stavitel.DataModel = seznamBodu
    stavitel.FreeRegisterIfPossible = true
    stavitel.ForestModel = model
    stavitel.LinesLayer = linie
    stavitel.AreasLayer = plochy
    stavitel.LHCPropertyName = "LHC"
    stavitel.LSPropertyName = "LS"
    stavitel.OddeleniPropertyName = "ODD"
    stavitel.DilecPropertyName = "DIL"
    stavitel.PorostPropertyName = "POR"
    stavitel.SkupinaPropertyName = "PSK"
    stavitel.SkupinaGroup = -1
    stavitel.PorostGroup = 0
    stavitel.CreateByLinesAndPoints = true
    stavitel:DoIt()
    free(stavitel)
    free(seznamBodu)
    assert(linie.Count > 0 and plochy.Count > 0, "porostní mapa mimo data nevznikla")
    local hranice = create("TRectEntity")
    for i = 0, linie.Count - 1 do
        local hranicni = create("TDunelLineElement")
        hranicni.Geometry = linie:Get(i).Geometry
        hranice:AddElement(hranicni)
    end
    local vrstvy = {}
    for _, jednotka in ipairs(lesnik.JednotkyMapy) do
        local obrysy = create("TAreaCollection")
        local hraniceJednotek = create("TPolyLineCollection")
        local nastroj = create("TCreateLHCGeometry")
        nastroj.LIN_DET = hranice
        nastroj.ARE_Unit = obrysy
        nastroj.LIN_Unit = hraniceJednotek
        nastroj.ForestModel = model
        nastroj.UnitClassName = jednotka[1]
        nastroj.DontRemoveOldGeometry = true
        nastroj.WithoutFinishPrompt = true
        nastroj:DoIt()
        free(nastroj)
        vrstvy[#vrstvy + 1] = obrysy
        vrstvy[#vrstvy + 1] = hraniceJednotek
    end
    for _, vrstva in ipairs(vrstvy) do
        free(vrstva)
    end
    free(hranice)
    free(model)
    free(plochy)
    free(linie)
end
)";

/// One round of the user's whole Kontroly road: the stand map outside the data built and freed, the project's stand
/// map built, every check and repair Kontroly offers (each must run: a check that cannot run ends the session), the
/// error list shown as Seznam chyb and Chyby show it, a zoom and a redraw.
const char* const kRound = R"(
PorostniMapaMimoData()
MainTool.ExecuteScript = "Ryx\\Ulohy\\Porostni_Mapa.zarvo"
local data = lesnik.Data()
local linie = data:FindElementByName("Porostni_linie")
local plochy = data:FindElementByName("Porostni_skupiny")
assert(linie and plochy, "porostní mapa nevznikla")
local function probehla(nazev, vysledek)
    assert(vysledek ~= nil, nazev .. " neproběhla")
end
probehla("Podmínka", lesnik.KontrolaPodminkou(plochy, "Skupina <> ''", "Skupina"))
probehla("Hodnoty", lesnik.KontrolaHodnot(plochy, "Barva", "1,2,3,4,5"))
probehla("Kódování", lesnik.KontrolaKodovani(plochy, "1250", "Skupina"))
probehla("Úhly", lesnik.KontrolaUhlu(linie, "10", "180"))
probehla("Délky", lesnik.KontrolaDelek(linie, "0,5"))
probehla("Body ploch", lesnik.KontrolaBoduPloch(plochy))
probehla("Překryvy", lesnik.KontrolaPrekryvu(linie, "0,01"))
probehla("Blízké body", lesnik.KontrolaBlizkychBodu(plochy, "0,5"))
probehla("Body u linií", lesnik.KontrolaBoduULinii(plochy, "0,5", linie, false))
probehla("Blízké vrcholy", lesnik.OpravaBlizkychVrcholu(linie, "0,1"))
probehla("Nulové linie", lesnik.OdstranitNuloveLinie(linie))
probehla("Krátké linie", lesnik.OpravaKratkychLinii(linie, "0,5"))
probehla("Linie a plochy", lesnik.KontrolaLiniiPloch(plochy, linie))
probehla("Přiblížení linií", lesnik.KontrolaPriblizeni(linie, "0,5"))
probehla("Úhly v uzlech", lesnik.KontrolaUhluVUzlech(linie, "5"))
probehla("Grafika a TAX", lesnik.KontrolaGrafikyATaxu(lesnik.Cesta("Data\\FST")))
probehla("Druhy Dunelu", lesnik.KontrolaDruhu(plochy))
probehla("Oprava druhů", lesnik.OpravaDruhu())
probehla("Páry spojek", lesnik.KontrolaParuSpojek(plochy, "1"))
probehla("Překryvy ploch", lesnik.KontrolaPrekryvuPloch(plochy))
probehla("Parcely ve skupinách", lesnik.KontrolaParcel(plochy))
MainTool.ExecuteScript = "Ryx\\Ulohy\\Seznam_Chyb.zarvo"
MainTool.ExecuteScript = "Ryx\\Ulohy\\Zobrazit_Chyby.zarvo"
MainTool.ExecuteScript = "Ryx\\Ulohy\\Priblizit.zarvo"
MainTool.ExecuteScript = "Ryx\\Ulohy\\Oddalit.zarvo"
MainTool.ExecuteScript = "Ryx\\Ulohy\\Prekreslit.zarvo"
)";

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

/// The built program installed in `folder` as `make run` installs it: the program, its info panel, its shared
/// libraries and symbol libraries beside a "Root.ini" naming a copy of the demo root. Answers the program's path.
fs::path InstallProgram(const fs::path& folder)
{
    const fs::path program = folder / "program";
    const fs::path root = folder / "root";
    fs::create_directories(program);
    const fs::path built = fs::path(QUORDA_PROGRAM_FILE).parent_path();
    for (const fs::directory_entry& entry : fs::directory_iterator(built))
    {
        const std::string name = entry.path().filename().string();
        const bool library = name.starts_with("lib") && name.find(".so") != std::string::npos;
        if (!entry.is_regular_file() || !(library || name == "quorda" || name.starts_with("mevrapanel")))
            continue;
        std::error_code error;
        fs::create_hard_link(entry.path(), program / name, error);
        if (error)
            fs::copy_file(entry.path(), program / name);
    }
    if (fs::is_directory(built / "symbol"))
        fs::copy(built / "symbol", program / "symbol", fs::copy_options::recursive);
    fs::copy(fs::path(QUORDA_SOURCE_DIR) / "demo", root, fs::copy_options::recursive);
    WriteText(program / "Root.ini", "[OPTIONS]\nRootDirectory=" + root.string() + "/\n");
    return program / "quorda";
}

/// The start script: once the project is open and the editor on, the editor's data script runs the shipped one,
/// then the rounds, each ending with a box "kolo N"; then the program quits.
fs::path WriteStartScript(const fs::path& folder)
{
    const fs::path start = folder / "start.zarvo";
    const fs::path rounds = folder / "kola.zarvo";
    WriteText(start, "MainTool.Options.EditorDataScript = \"" + rounds.string() + "\"\n");
    WriteText(rounds, "MainTool.ExecuteScript = \"Ryx\\\\EditorData.zarvo\"\n"
                      "local lesnik = require(\"Lesnik\")\n" +
                          std::string(kStandMapOutsideData) +
                          "local ok, chyba = pcall(function()\n"
                      "    for kolo = 1, " +
                          std::to_string(kRounds) + " do\n" + kRound +
                          "        lesnik.Informace(\"kolo \" .. kolo)\n"
                          "    end\n"
                          "end)\n"
                          "if not ok then\n"
                          "    lesnik.Informace(\"Kola selhala: \" .. tostring(chyba))\n"
                          "end\n"
                          "lesnik.Prikaz(2)\n");
    return start;
}

/// The resident memory of the process in megabytes; none once it has gone.
std::optional<double> ResidentMegabytes(pid_t process)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:"))
            return std::stod(line.substr(6)) / 1024.0;
    return std::nullopt;
}

struct Session
{
    std::vector<double> residentAfterRound; ///< MB
    std::string failure;                    ///< what went wrong; empty when the session ran to its end
};

/// Starts the program on the demo project with the start script and reads its memory after each round.
Session RunSession()
{
    Session session;
    const fs::path folder = bench::ScratchFolder("long-session");
    const fs::path program = InstallProgram(folder);
    const fs::path start = WriteStartScript(folder);
    const std::string project = (folder / "root" / "Projekty" / "Demo" / "Demo.mpr").string();

    int input[2];
    int errors[2];
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0)
        return {{}, "no pipes"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + (folder / "config").string(),
                                         "XDG_DATA_HOME=" + (folder / "data").string(), "HOME=" + folder.string()};
    for (char** variable = environ; *variable; ++variable)
    {
        const std::string text = *variable;
        if (!text.starts_with("QT_QPA_PLATFORM=") && !text.starts_with("XDG_CONFIG_HOME=") &&
            !text.starts_with("XDG_DATA_HOME=") && !text.starts_with("HOME="))
            environment.push_back(text);
    }
    std::vector<char*> environmentPointers;
    for (std::string& variable : environment)
        environmentPointers.push_back(variable.data());
    environmentPointers.push_back(nullptr);
    std::string programText = program.string();
    std::string startText = start.string();
    char* arguments[] = {programText.data(), const_cast<char*>(project.c_str()), startText.data(), nullptr};

    pid_t process = 0;
    const int spawned =
        posix_spawn(&process, programText.c_str(), &actions, nullptr, arguments, environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(errors[1]);
    if (spawned != 0)
    {
        ::close(input[1]);
        ::close(errors[0]);
        return {{}, "the program did not start"};
    }
    // The answers: OK to each round's box, then "Ne" to saving the project and "Ano" to the quit, with spares.
    std::string answers;
    for (int round = 0; round < kRounds; ++round)
        answers += "OK\n";
    answers += "Ne\nAno\nAno\nAno\n";
    const bool written = ::write(input[1], answers.data(), answers.size()) == static_cast<ssize_t>(answers.size());
    ::close(input[1]);

    FILE* errorStream = ::fdopen(errors[0], "r");
    std::string unexpected;
    char* line = nullptr;
    std::size_t capacity = 0;
    while (errorStream && ::getline(&line, &capacity, errorStream) > 0)
    {
        const std::string text = line;
        if (text.starts_with("Informace: kolo "))
        {
            if (const std::optional<double> resident = ResidentMegabytes(process))
                session.residentAfterRound.push_back(*resident);
        }
        else if (text.starts_with("Chyba:") || text.starts_with("Varování:") ||
                 text.starts_with("Informace: Kola selhala"))
            unexpected += text;
    }
    std::free(line);
    if (errorStream)
        std::fclose(errorStream);
    int status = 0;
    ::waitpid(process, &status, 0);
    if (!written)
        session.failure = "the answers could not be written";
    else if (!unexpected.empty())
        session.failure = "the session said: " + unexpected;
    else if (static_cast<int>(session.residentAfterRound.size()) != kRounds)
        session.failure = std::to_string(session.residentAfterRound.size()) + " rounds of " + std::to_string(kRounds);
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        session.failure = "the program ended with status " + std::to_string(status);
    return session;
}

/// The least-squares slope of the resident memory over the rounds after the settling ones, in MB a round.
double GrowthPerRound(const std::vector<double>& resident)
{
    double sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
    int count = 0;
    for (std::size_t round = kSettlingRounds; round < resident.size(); ++round, ++count)
    {
        const double x = static_cast<double>(round);
        sumX += x;
        sumY += resident[round];
        sumXX += x * x;
        sumXY += x * resident[round];
    }
    const double denominator = count * sumXX - sumX * sumX;
    return denominator > 0 ? (count * sumXY - sumX * sumY) / denominator : 0.0;
}

bool g_goalMissed = false;

void BM_LongSession(benchmark::State& state)
{
    Session session;
    for (auto _ : state)
        session = RunSession();
    if (!session.failure.empty())
    {
        g_goalMissed = true;
        state.SkipWithError(session.failure.c_str());
        bench::PeerRatios::Get().Note("growth", "growth long session: not measured, " + session.failure);
        return;
    }
    const std::vector<double>& resident = session.residentAfterRound;
    const double growth = GrowthPerRound(resident);
    g_goalMissed = growth > kGoalMegabytesPerRound;
    state.counters["MB_round_1"] = resident.front();
    state.counters["MB_round_40"] = resident.back();
    state.counters["MB_per_round"] = growth;
    char text[240];
    std::snprintf(text, sizeof text,
                  "growth long session: %.3f MB a round over rounds %d-%d (%.1f MB after round 1, %.1f MB after "
                  "round %d) (goal <= %.2f MB)",
                  growth, kSettlingRounds + 1, kRounds, resident.front(), resident.back(), kRounds,
                  kGoalMegabytesPerRound);
    bench::PeerRatios::Get().Note("growth", text);
}
BENCHMARK(BM_LongSession)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

const bench::WithoutPeer kNoPeer("the long session", "it measures the program's own memory over its rounds");

} // namespace

int main(int argc, char** argv)
{
    ::signal(SIGPIPE, SIG_IGN);
    const int status = bench::RunAndPrintRatios(argc, argv);
    return status != 0 ? status : (g_goalMissed ? 1 : 0);
}
