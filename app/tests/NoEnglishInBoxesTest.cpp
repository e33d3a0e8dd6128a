// The installed program run over damaged inputs: a project file cut in half, Rur98 sets with damaged tables, a FIFO
// and a loop of links among them, and the fault inputs the fuzz targets keep for the readers of layers, the
// forest-plan XML and the cadastral files. No box and no status line may hold a text the lower layers raise in
// English: those texts are read from the lower layers' sources, so a new one is checked as soon as it is written.
#include "ProgramRun.h"
#include "ProgramScripts.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_tests::InstalledProgram;

const std::string kSources = QUORDA_SOURCE_DIR;

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A text in English: ASCII only, some words long, and with a word only English has.
bool IsEnglish(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    static const std::regex englishWord(R"(\b(the|is|not|no|of|a|an|to|than|has|does|cannot|Cannot|Could|Unable)\b)");
    return text.size() >= 10 && text.find(' ') != std::string::npos && std::regex_search(text, englishWord);
}

/// The fixed parts of the texts the platform and table layers raise (their throw sites and the helpers that throw),
/// and the system's own texts that reach them through strerror and std::filesystem.
std::vector<std::string> LowerLayersEnglish()
{
    std::set<std::string> texts{"filesystem error",        "No such file or directory",         "Permission denied",
                                "No space left on device", "Too many levels of symbolic links", "Is a directory"};
    const std::regex raising(R"((throw |Corrupt\(|corrupt\(|bad\(|Fail\(|fail\(|StreamError\()[^;]*;)");
    const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    for (const char* folder : {"platform", "platform/db"})
        for (const fs::directory_entry& entry : fs::directory_iterator(kSources + "/" + folder))
        {
            if (entry.path().extension() != ".cpp")
                continue;
            const std::string source = ReadText(entry.path());
            for (std::sregex_iterator raise(source.begin(), source.end(), raising), end; raise != end; ++raise)
            {
                const std::string statement = raise->str();
                for (std::sregex_iterator text(statement.begin(), statement.end(), literal); text != end; ++text)
                {
                    std::string part = (*text)[1].str();
                    const std::size_t first = part.find_first_not_of(" ():");
                    const std::size_t last = part.find_last_not_of(" ():");
                    if (first == std::string::npos)
                        continue;
                    part = part.substr(first, last - first + 1);
                    if (IsEnglish(part))
                        texts.insert(part);
                }
            }
        }
    return {texts.begin(), texts.end()};
}

/// The lines of standard error the user read: the boxes and questions (their first lines and the lines they go on
/// with), and the status lines the steps show in boxes.
std::vector<std::string> ShownLines(const std::string& errors)
{
    std::vector<std::string> lines;
    bool inBox = false;
    std::istringstream in(errors);
    for (std::string line; std::getline(in, line);)
    {
        const bool starts = line.starts_with("Informace:") || line.starts_with("Chyba:") ||
                            line.starts_with("Varování:") || line.starts_with("Otázka:");
        // A box's text may run over several lines; the sanitizers' and Qt's own lines start otherwise.
        if (starts)
            inBox = true;
        else if (line.starts_with("==") || line.starts_with("qt.") || line.starts_with("QStandardPaths") ||
                 line.starts_with("    #"))
            inBox = false;
        if (inBox)
            lines.push_back(line);
    }
    return lines;
}

void Patch(const std::string& file, std::streamoff offset, std::string_view bytes)
{
    std::fstream table(file, std::ios::binary | std::ios::in | std::ios::out);
    table.seekp(offset);
    table.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Lua text of a path.
std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

/// The import dialog's keyword of a shapefile by the shape type in its header (byte 32): points and lines as
/// such, anything else (polygons, a header cut short) as areas.
std::string ShapeKeyword(const std::string& file)
{
    const std::string bytes = testsupport::ReadBytes(file);
    const int type = bytes.size() > 32 ? static_cast<unsigned char>(bytes[32]) % 10 : 5;
    return type == 1 || type == 8 ? "PNT" : type == 3 ? "LIN" : "ARE";
}

} // namespace

TEST(NoEnglishInBoxes, DamagedInputsAreSaidInCzech)
{
    const std::vector<std::string> english = LowerLayersEnglish();
    ASSERT_GT(english.size(), 30u) << "the sources were read";
    for (const char* known : {"Not a valid Paradox table", "Table does not exist", "Cannot create table file"})
        EXPECT_NE(std::find(english.begin(), english.end(), known), english.end()) << known;

    InstalledProgram run;
    // A project of the user's cut in half, and its data beside it.
    const std::string project = run.temp / "projekty/Demo";
    fs::create_directories(project);
    fs::copy_file(run.root + "/Projekty/Demo/Demo.mev", project + "/Demo.mev");
    const std::string whole = testsupport::ReadBytes(run.root + "/Projekty/Demo/Demo.mpr");
    testsupport::WriteBytes(project + "/Demo.mpr", whole.substr(0, whole.size() / 2));

    // Rur98 sets of the user's, each with a table spoiled.
    std::string steps;
    const auto set = [&](const std::string& name, const std::string& table,
                         const std::function<void(std::string)>& spoil) {
        const std::string folder = run.temp / ("sady/" + name);
        fs::create_directories(folder);
        fs::copy(run.root + "/Data/Rur98", folder, fs::copy_options::recursive);
        spoil(folder + "/" + table);
        steps += "lesnik.OtevritLesniCelek(" + Quoted(folder + "/LHC1") +
                 ")\n"
                 "lesnik.Informace(\"Stav: \" .. MainTool.Text)\n";
    };
    set("hlavicka", "LHC1/ETAZ.DB", [](const std::string& path) { Patch(path, 0x04, "\x27"); });
    set("zkracena", "LHC1/ETAZ.DB", [](const std::string& path) { fs::resize_file(path, 3000); });
    set("smycka", "LHC1/ETAZ.DB", [](const std::string& path) {
        fs::remove(path);
        fs::create_symlink("ETAZ.DB", path);
    });
    set("bloky", "LHC1/POROST.DB", [](const std::string& path) { Patch(path, 0x05, {"\0", 1}); });
    for (const char* table : {"LHC1/ODDELENI.DB", "PHS/KATASTRY.DB"})
        set(std::string("roura-") + fs::path(table).stem().string(), table, [](const std::string& path) {
            fs::remove(path);
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        });

    // The fault inputs of the readers a user reaches from the task bars.
    const std::string faults = kSources + "/fuzz/regressions/";
    for (const fs::directory_entry& entry : fs::directory_iterator(faults + "forest_plan_xml"))
        steps += "lesnik.ImportXML(" + Quoted(entry.path().string()) + ")\n";
    for (const fs::directory_entry& entry : fs::directory_iterator(faults + "vfk_import"))
        steps += "lesnik.ImportVFK(" + Quoted(entry.path().string()) + ")\n";
    for (const fs::directory_entry& entry : fs::directory_iterator(faults + "vgi_import"))
        if (entry.path().extension() == ".vgi")
            steps += "lesnik.ImportVGI(" + Quoted(entry.path().string()) + ")\n";
    // The layers as the import dialog offers them, each by the shape type its header names; the script gives the
    // dialog's lines, as nobody is there to press its button.
    const std::string layers = run.temp / "vrstvy";
    fs::create_directories(layers);
    std::string offered;
    for (const fs::directory_entry& entry : fs::directory_iterator(faults + "shapefile_import"))
    {
        const std::string copy = layers + "/" + entry.path().filename().string();
        fs::copy_file(entry.path(), copy);
        offered += (offered.empty() ? "" : ", ") + Quoted(ShapeKeyword(copy) + "=" + copy);
    }
    steps += "lesnik.ImportVrstev(" + Quoted(layers) + ", {" + offered +
             "})\nlesnik.Informace(\"Stav: \" .. MainTool.Text)\n";

    // Each step in its own protected call: one that fails says so and the next goes on.
    std::string protectedSteps;
    std::istringstream lines(steps);
    for (std::string line; std::getline(lines, line);)
        protectedSteps += "do local ok, chyba = pcall(function() " + line +
                          " end) if not ok then lesnik.Informace(\"Krok selhal: \" .. tostring(chyba)) end end\n";
    const std::string script = app_tests::StepsThenQuit(run.temp.Path(), protectedSteps);
    // The empty project in place of the cut one; every other box takes OK, and the quit its Ano.
    std::string answers;
    for (int i = 0; i < 40; ++i)
        answers += "Ano\n";
    const int status =
        run.Run({QString::fromStdString(project + "/Demo.mpr"), QString::fromStdString(script)}, answers);
    EXPECT_EQ(status, 0) << run.errors;

    const std::vector<std::string> shown = ShownLines(run.errors);
    EXPECT_GT(shown.size(), 10u) << run.errors;
    EXPECT_EQ(run.ErrorLines("Informace: Stav: ").size(), 7u) << run.errors;
    for (const std::string& line : shown)
        for (const std::string& text : english)
            EXPECT_EQ(line.find(text), std::string::npos) << "\"" << text << "\" in: " << line;
}
