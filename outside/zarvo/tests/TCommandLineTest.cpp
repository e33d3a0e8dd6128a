#include "ScriptProbes.h"
#include "ScriptScene.h"

#include "kernel/ElementHandle.h"
#include "kernel/KernelPackage.h"
#include "kernel/MessageDispatch.h"
#include "kernel/MessagePump.h"
#include "kernel/NumberText.h"
#include "kernel/PathHelpers.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TWorld.h"
#include "outside/zarvo/ScriptHost.h"
#include "outside/zarvo/TCommandLine.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "platform/Application.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/ScopedApplication.h"
#include "testsupport/ScopedQueue.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using kernel::ElementPtr;
using kernel::MakeElement;
using zarvo_test::ScopedWorld;
using zarvo_test::ScriptScene;

namespace {

std::string HandleText(TElement* element)
{
    return std::to_string(kernel::HandleOf(element));
}

/// A binary chunk of the interpreter written as a string literal of the script language.
std::string BinaryChunkLiteral()
{
    lua_State* state = luaL_newstate();
    luaL_loadstring(state, "return 1");
    std::string bytes;
    lua_dump(
        state,
        [](lua_State*, const void* data, std::size_t size, void* target) {
            static_cast<std::string*>(target)->append(static_cast<const char*>(data), size);
            return 0;
        },
        &bytes, 0);
    lua_close(state);
    std::string literal = "\"";
    for (const unsigned char byte : bytes)
    {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\%03u", byte);
        literal += escape;
    }
    return literal + "\"";
}

TEST(TCommandLine, CreatesAToolSetsItsPropertiesRunsItAndReadsItsOutput)
{
    ScriptScene scene;
    const std::string path = scene.Write("scripts/tool.zarvo", R"(
local tool = create("ScriptToolProbe")   -- found with the registry's "T" in front
tool.Text = "Lesní úsek"
tool.pocet = 21                          -- names ignore case
assert(tool.Text == "Lesní úsek" and math.type(tool.Pocet) == "integer")
tool:DoIt()
local out = tool.Output
print(out.Name, out.Pocet, tool.Text)
Input.NextElement = out                  -- kept by the input when the tool goes
free(tool)
return out
)");
    auto line = scene.RunFile(path, scene.input.get());

    EXPECT_EQ(line->GetError(), zarvo::ss_OK) << line->GetErrorText();
    ASSERT_EQ(scene.input->ElementsCount(), 1);
    auto* out = static_cast<TScriptProbe*>(scene.input->Get(0));
    EXPECT_EQ(out->GetName(), "Výstup Lesní úsek");
    EXPECT_EQ(out->pocet, 42);
    EXPECT_EQ(line->GetResultLine(), HandleText(out));
    EXPECT_EQ(scene.Protocol(), std::vector<std::string>{"Výstup Lesní úsek\t42\tLesní úsek"});
    EXPECT_TRUE(scene.Errors().empty());
}

TEST(TCommandLine, WritesPropertiesOfEveryKind)
{
    ScriptScene scene;
    auto other = MakeElement<TScriptProbe>();
    scene.input->AddElement(kernel::NewElement<TOwnerEntity>());
    struct Row
    {
        const char* name;
        std::string script;
        const char* property;
        std::string expected;
    };
    const Row rows[] = {
        {"integer", "Input.Pocet = 12", "Pocet", "12"},
        {"integer_from_whole_real", "Input.Pocet = 12.0", "Pocet", "12"},
        {"integer_from_text", "Input.Pocet = ' -7 '", "Pocet", "-7"},
        {"text", "Input.Text = 'Dub zimní'", "Text", "Dub zimní"},
        {"text_from_number", "Input.Text = 2.5", "Text", "2.5"},
        {"text_from_element_is_handle", "Input.Text = Input", "Text", HandleText(scene.input.get())},
        {"real", "Input.Plocha = 2.5", "Plocha", kernel::FloatToStr(2.5)},
        {"real_from_text_with_comma", "Input.Plocha = '3,25'", "Plocha", kernel::FloatToStr(3.25)},
        {"boolean", "Input.Flag = true", "Flag", "True"},
        {"enumeration_identifier_any_case", "Input.Shape = 'SP_STAR'", "Shape", "sp_Star"},
        {"enumeration_number", "Input.Shape = 1", "Shape", "sp_Square"},
        {"set_mask", "Input.Shapes = 5", "Shapes", "5"},
        {"set_bits_beyond_members_dropped", "Input.Shapes = 13", "Shapes", "5"},
        {"character", "Input.Letter = 'žluť'", "Letter", "ž"},
        {"reference", "Input.Partner = element(" + HandleText(other.get()) + ")", "Partner", HandleText(other.get())},
        {"reference_by_handle_number", "Input.Anything = " + HandleText(other.get()), "Anything",
         HandleText(other.get())},
        {"reference_cleared", "Input.Partner = nil", "Partner", "0"},
        {"write_only_command", "Input.Command = 'go'", "Result", "command go"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto line = scene.RunLine(row.script, scene.input.get());
        EXPECT_EQ(line->GetError(), zarvo::ss_OK) << line->GetErrorText();
        EXPECT_EQ(GetPropStringByName(scene.input.get(), row.property), row.expected);
    }

    // Tools address their options by the numbers they give them; other elements by published position.
    auto tool = MakeElement<TScriptToolProbe>();
    auto line = scene.RunLine("Input[0] = 'první'; Input[1] = 9; return Input[0] .. Input[1]", tool.get());
    EXPECT_EQ(line->GetError(), zarvo::ss_OK) << line->GetErrorText();
    EXPECT_EQ(tool->text, "první");
    EXPECT_EQ(tool->pocet, 9);
    EXPECT_EQ(line->GetResultLine(), "první9");
    EXPECT_TRUE(scene.Errors().empty());
    auto unnumbered = scene.RunLine("Input[2] = 1", tool.get());
    EXPECT_EQ(unnumbered->GetError(), zarvo::ss_Runtime);
    EXPECT_NE(unnumbered->GetErrorText().find("Prvek třídy TScriptToolProbe nemá vlastnost číslo 2"), std::string::npos)
        << unnumbered->GetErrorText();
    EXPECT_EQ(scene.RunLine("return Input[1]", scene.input.get())->GetResultLine(), "Vstup");
}

TEST(TCommandLine, RefusesValuesAPropertyCannotTake)
{
    ScriptScene scene;
    scene.input->pocet = 5;
    scene.input->AddElement(kernel::NewElement<TOwnerEntity>());
    struct Row
    {
        const char* name;
        const char* script;
        const char* message;
    };
    const Row rows[] = {
        {"integer_from_word", "Input.Pocet = 'abc'", "Do vlastnosti Pocet nelze zapsat hodnotu typu string"},
        {"integer_from_fraction", "Input.Pocet = 2.5", "Do vlastnosti Pocet nelze zapsat"},
        {"integer_out_of_range", "Input.Pocet = 2^40", "je mimo rozsah vlastnosti Pocet"},
        {"unknown_identifier", "Input.Shape = 'sp_Triangle'", "Vlastnost Shape nezná hodnotu sp_Triangle"},
        {"enumeration_out_of_range", "Input.Shape = 7", "Vlastnost Shape nemá hodnotu číslo 7"},
        {"table_value", "Input.Flag = {}", "Do vlastnosti Flag nelze zapsat hodnotu typu table"},
        {"read_only", "Input.Result = 'x'", "Vlastnost Result nelze zapsat"},
        {"write_only_read", "local x = Input.Command", "Vlastnost Command nelze číst"},
        {"setter_refuses", "Input.Checked = -1", "Checked nesmí být záporné"},
        {"wrong_class", "Input.Partner = Input:Get(0)",
         "nelze zapsat do vlastnosti Partner (očekávám třídu TScriptProbe)"},
        {"unknown_property", "Input.Missing = 1", "Prvek třídy TScriptProbe nemá vlastnost Missing"},
        {"unknown_number", "Input[999] = 1", "nemá vlastnost číslo 999"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        scene.notifier->Clear();
        auto line = scene.RunLine(row.script, scene.input.get());
        EXPECT_EQ(line->GetError(), zarvo::ss_Runtime);
        EXPECT_NE(line->GetErrorText().find(row.message), std::string::npos) << line->GetErrorText();
        EXPECT_EQ(scene.Errors(), std::vector<std::string>{line->GetErrorText()});
    }
    EXPECT_EQ(scene.input->pocet, 5);
    EXPECT_EQ(scene.input->shape, sp_Circle);
    EXPECT_EQ(scene.input->partner, nullptr);
}

TEST(TCommandLine, RefusesStaleHandles)
{
    ScriptScene scene;
    TScriptProbe* freed = kernel::NewElement<TScriptProbe>();
    const std::string freedHandle = HandleText(freed);
    kernel::Free(freed);
    scene.input->AddElement(kernel::NewElement<TScriptProbe>());

    struct Row
    {
        const char* name;
        std::string script;
        int line;
    };
    const Row rows[] = {
        {"freed_by_the_script", "local q = create('ScriptProbe')\nfree(q)\nInput.Partner = q", 3},
        {"freed_through_its_owner",
         "local child = create('ScriptProbe')\nInput.NextElement = child\nInput.ElementToFree = child\nreturn "
         "child.Name",
         4},
        {"freed_handle_as_number", "Input.Partner = " + freedHandle, 1},
        {"freed_handle_as_text", "Input.Anything = '" + freedHandle + "'", 1},
        {"freed_handle_as_text_property", "local q = create('ScriptProbe')\nfree(q)\nInput.Text = q", 3},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto line = scene.RunLine(row.script, scene.input.get());
        EXPECT_EQ(line->GetError(), zarvo::ss_Runtime);
        EXPECT_EQ(line->GetErrorLine(), row.line);
        EXPECT_TRUE(line->GetErrorText().find("už neexistuje") != std::string::npos ||
                    line->GetErrorText().find("nepatří žádnému živému prvku") != std::string::npos)
            << line->GetErrorText();
        EXPECT_EQ(scene.input->partner, nullptr);
        EXPECT_EQ(scene.input->anything, nullptr);
        EXPECT_EQ(scene.input->text, "");
    }
}

TEST(TCommandLine, ReportsErrorsWithFileAndLine)
{
    ScriptScene scene;
    const std::string module = scene.Write("scripts/lib/util.zarvo", "local M = {}\nerror('modul selhal')\nreturn M\n");
    struct Row
    {
        const char* name;
        const char* script;
        zarvo::ScriptStatus status;
        int line;
        std::string file; ///< empty: the script itself
        const char* text;
    };
    const Row rows[] = {
        {"runtime", "local a = 1\nlocal b = nil\nreturn b.x\n", zarvo::ss_Runtime, 3, "",
         "attempt to index a nil value (local 'b')"},
        {"raised", "local a = 1\nerror('vlastní chyba')\n", zarvo::ss_Runtime, 2, "", "vlastní chyba"},
        {"raised_for_the_caller", "local function check() error('špatně', 2) end\n\ncheck()\n", zarvo::ss_Runtime, 3,
         "", "špatně"},
        {"syntax", "local a =\n= 2\n", zarvo::ss_Syntax, 2, "", "unexpected symbol near '='"},
        {"method_raises", "local x = 1\nInput:Describe('fail')\n", zarvo::ss_Runtime, 2, "", "Describe odmítl popis"},
        {"unknown_class", "\ncreate('NeniTakova')\n", zarvo::ss_Runtime, 2, "", "Neregistrovaný element: NeniTakova"},
        {"in_a_module", "local x = 1\nrequire('lib/util')\n", zarvo::ss_Runtime, 2, module, "modul selhal"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        scene.notifier->Clear();
        const std::string path = scene.Write("scripts/chyba.zarvo", row.script);
        auto line = scene.RunFile(path, scene.input.get());
        const std::string file = row.file.empty() ? path : row.file;
        const std::string expected =
            "Chyba ve skriptu " + file + ", řádek " + std::to_string(row.line) + ": " + row.text;
        EXPECT_EQ(line->GetError(), row.status);
        EXPECT_EQ(line->GetErrorLine(), row.line);
        EXPECT_EQ(line->GetErrorText(), expected);
        EXPECT_EQ(scene.Errors(), std::vector<std::string>{expected});
        EXPECT_EQ(line->GetResultLine(), "");
    }

    // A line has no file; the world re-points the error path to its own handler.
    static std::vector<std::string> received;
    received.clear();
    const zarvo::ScriptErrorHandler previous =
        zarvo::SetScriptErrorHandler([](const std::string& message) { received.push_back(message); });
    scene.notifier->Clear();
    auto line = scene.RunLine("1 +", nullptr);
    zarvo::SetScriptErrorHandler(previous);
    EXPECT_EQ(line->GetError(), zarvo::ss_Syntax);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].rfind("Chyba v příkazovém řádku, řádek 1: ", 0), 0u) << received[0];
    EXPECT_TRUE(scene.Errors().empty());
}

TEST(TCommandLine, ReportsErrorsThroughTheWorldOnTheMainThread)
{
    using Kind = testsupport::RecordingNotifier::Kind;
    ScriptScene scene;
    ScopedWorld world;
    const std::string expected = "Chyba v příkazovém řádku, řádek 2: chyba pro svět";
    const std::string script = "local a = 1\nerror('chyba pro svět')";

    auto line = scene.RunLine(script);
    EXPECT_EQ(line->GetError(), zarvo::ss_Runtime);
    EXPECT_EQ(scene.Errors(), std::vector<std::string>{expected});

    // A script run on another thread, as background scripts run: its report waits for the main thread's pump.
    scene.notifier->Clear();
    auto background = MakeElement<TCommandLine>();
    background->SetLine(script);
    std::thread worker([&background] { background->DoIt(); });
    worker.join();
    EXPECT_EQ(background->GetError(), zarvo::ss_Runtime);
    EXPECT_TRUE(scene.notifier->GetShown().empty());
    EXPECT_EQ(scene.queue->PendingCount(), 1u);
    kernel::PumpMessages();
    EXPECT_EQ(scene.Errors(), std::vector<std::string>{expected});

    // Without a world the application's handler of unhandled exceptions takes it (an error box by default).
    world.Free();
    scene.notifier->Clear();
    scene.application->SetExceptionHandler(
        [](const std::exception& error) { platform::Notify().ShowWarning(error.what()); });
    scene.RunLine(script);
    EXPECT_EQ(scene.Shown(Kind::Warning), std::vector<std::string>{expected});
}

TEST(TCommandLine, RunsTheSelectorToolFromAScript)
{
    ScriptScene scene;
    TScriptProbe* first = kernel::NewElement<TScriptProbe>();
    first->SetName("porost 1");
    scene.input->AddElement(first);
    TScriptProbe* deeper = kernel::NewElement<TScriptProbe>();
    deeper->SetName("skupina 1a");
    first->AddElement(deeper);
    scene.input->AddElement(kernel::NewElement<TOwnerEntity>());

    auto line = scene.RunLine(R"lua(
local selector = create("AllSelector")
selector.Condition = "CLASS(TScriptProbe)"
selector.Input = Input
selector:DoIt()
local found = selector.Output
local names = found.Count .. ":" .. found:Get(0).Name .. "," .. found:Get(1).Name
free(selector)
return names
)lua",
                              scene.input.get());
    EXPECT_EQ(line->GetError(), zarvo::ss_OK) << line->GetErrorText();
    EXPECT_EQ(line->GetResultLine(), "2:porost 1,skupina 1a");
    // Freeing the selector took its list, not the model elements the list named.
    EXPECT_EQ(scene.input->ElementsCount(), 2);
    EXPECT_EQ(first->ElementsCount(), 1);
    EXPECT_EQ(deeper->GetName(), "skupina 1a");

    // The input keeps the selector, so it goes with the input after the failed run.
    auto faulty = scene.RunLine(
        "local s = create('AllSelector')\nInput.NextElement = s\ns.Condition = 'CLASS(TScriptProbe'\ns:DoIt()",
        scene.input.get());
    EXPECT_EQ(faulty->GetError(), zarvo::ss_Runtime);
    EXPECT_EQ(faulty->GetErrorLine(), 4);
}

TEST(TCommandLine, RefusesSandboxEscapes)
{
    ScriptScene scene;
    const std::string marker = scene.root + "/marker";
    const std::string outside = scene.Write("outside.zarvo", "return 'venku'");
    scene.Write("scripts/lib/util.zarvo", "return { value = 5 }");
    fs::create_symlink(outside, scene.root + "/scripts/link.zarvo");
    const std::string binary = BinaryChunkLiteral();
    struct Row
    {
        const char* name;
        std::string script;
    };
    const Row rows[] = {
        {"os_execute", "os.execute('touch " + marker + "')"},
        {"io_open", "io.open('" + marker + "', 'w')"},
        {"io_popen", "io.popen('touch " + marker + "')"},
        {"package_loadlib", "package.loadlib('libc.so.6', 'system')"},
        {"dofile", "dofile('" + outside + "')"},
        {"loadfile", "loadfile('" + outside + "')"},
        {"require_parent", "require('../outside')"},
        {"require_parent_backslash", "require('lib\\\\..\\\\..\\\\outside')"},
        {"require_absolute", "require('" + outside + "')"},
        {"require_link_leading_outside", "require('link')"},
        {"load_binary_chunk", "local f, message = load(" + binary + ")\nassert(f, message)"},
        {"load_binary_chunk_asking_for_binary",
         "local f, message = load(" + binary + ", 'x', 'b')\nassert(f, message)"},
        {"string_dump_then_load", "load(string.dump(function() return 1 end))"},
        {"replace_element_metatable", "getmetatable(Input).__index = nil"},
        {"debug_library", "debug.getregistry()"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto line = scene.RunLine(row.script, scene.input.get());
        EXPECT_NE(line->GetError(), zarvo::ss_OK);
        EXPECT_FALSE(fs::exists(marker));
    }
    auto binaryLine = scene.RunLine("local f, message = load(" + binary + ")\nerror(message)");
    EXPECT_NE(binaryLine->GetErrorText().find("attempt to load a binary chunk"), std::string::npos)
        << binaryLine->GetErrorText();

    // What stays allowed: modules inside the script folder, text chunks.
    auto allowed = scene.RunLine("return require('lib/util').value + require('LIB\\\\Util.zarvo').value + "
                                 "load('return 2 + 3')()");
    EXPECT_EQ(allowed->GetError(), zarvo::ss_OK) << allowed->GetErrorText();
    EXPECT_EQ(allowed->GetResultLine(), "15");
}

TEST(TCommandLine, LoadsModulesOnceAndRefusesCycles)
{
    ScriptScene scene;
    scene.Write("scripts/count.zarvo", "loads = (loads or 0) + 1\nreturn { loads = loads }");
    scene.Write("scripts/a.zarvo", "return require('b')");
    scene.Write("scripts/b.zarvo", "return require('a')");
    scene.Write("scripts/bad.zarvo", "error('modul selhal')");

    auto once = scene.RunLine("require('count')\nreturn require('count').loads");
    EXPECT_EQ(once->GetResultLine(), "1") << once->GetErrorText();

    auto cycle = scene.RunLine("require('a')");
    EXPECT_EQ(cycle->GetError(), zarvo::ss_Runtime);
    EXPECT_NE(cycle->GetErrorText().find("require: skript a se načítá sám ze sebe"), std::string::npos)
        << cycle->GetErrorText();

    // A module that failed is no cycle when asked for again.
    auto again = scene.RunLine("pcall(require, 'bad')\nlocal ok, message = pcall(require, 'bad')\nreturn message");
    EXPECT_EQ(again->GetError(), zarvo::ss_OK) << again->GetErrorText();
    EXPECT_NE(again->GetResultLine().find("modul selhal"), std::string::npos) << again->GetResultLine();
}

TEST(TCommandLine, EvaluatesExpressions)
{
    ScriptScene scene;
    scene.input->text = "Dub";
    TScriptProbe* child = kernel::NewElement<TScriptProbe>();
    child->SetName("porost 1");
    scene.input->AddElement(child);
    ScopedWorld world;

    struct Row
    {
        const char* line;
        std::string result;
    };
    const Row rows[] = {
        {"1 + 2", "3"},
        {"7 / 2", kernel::FloatToStr(3.5)},
        {"'a' .. 'b'", "ab"},
        {"Input.Text", "Dub"},
        {"Input.Flag", "False"},
        {"Input", HandleText(scene.input.get())},
        {"Input:FindElementByName('POROST 1')", HandleText(child)},
        {"Input:FindElementByClass('TScriptProbe')", HandleText(child)},
        {"Input:FindElementByName('není')", ""},
        {"World", HandleText(world.world)},
        {"MainTool.Options", HandleText(scene.mainTool->options)},
        {"nil", ""},
        {"x = 1", ""},
        {"(function() local e = create('ScriptProbe') free(e) return e end)()", "0"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.line);
        auto line = scene.RunLine(row.line, scene.input.get());
        EXPECT_EQ(line->GetError(), zarvo::ss_OK) << line->GetErrorText();
        EXPECT_EQ(line->GetResultLine(), row.result);
    }

    // As the path evaluation of thematic maps does it: through the command line's properties by name.
    TElement* created = CreateElementByName("CommandLine");
    ASSERT_NE(created, nullptr);
    created->SetPropertyStringByName("Line", "2 * 21");
    static_cast<TCommandLine*>(created)->DoIt();
    EXPECT_EQ(created->GetPropertyStringByName("ResultLine"), "42");
    EXPECT_EQ(created->GetPropertyStringByName("Error"), "0");
    kernel::Free(created);
}

TEST(TCommandLine, ResolvesScriptPathsAndReportsMissingFiles)
{
    ScriptScene scene;
    scene.mainTool->options->scriptDirectory = "scripts";
    scene.Write("scripts/ryx/Start.zarvo", "return 'start'");
    scene.Write("scripts/Novak/vlastni.zarvo", "return 'uživatel'");
    scene.Write("data/skript.zarvo", "return 'data'");
    zarvo::SetUserFolderText("Novak");

    struct Row
    {
        const char* name;
        const char* path;
        std::string file;
        const char* result;
    };
    const Row rows[] = {
        {"script_folder_any_case", "$script\\Ryx\\START.zarvo", scene.root + "/scripts/ryx/Start.zarvo", "start"},
        {"user_folder", "$SCRIPT\\$USR\\vlastni.zarvo", scene.root + "/scripts/Novak/vlastni.zarvo", "uživatel"},
        {"relative_to_the_root", "data\\skript.zarvo", scene.root + "/data/skript.zarvo", "data"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto line = scene.RunFile(row.path);
        EXPECT_EQ(line->GetFileName(), row.file);
        EXPECT_EQ(line->GetError(), zarvo::ss_OK) << line->GetErrorText();
        EXPECT_EQ(line->GetResultLine(), row.result);
    }
    EXPECT_TRUE(scene.Errors().empty());

    auto missing = scene.RunFile("chybi.zarvo");
    EXPECT_EQ(missing->GetError(), zarvo::ss_NoFile);
    EXPECT_EQ(scene.Errors(), std::vector<std::string>{"Nelze nalézt soubor " + scene.root + "/chybi.zarvo"});
}

TEST(TCommandLine, RunsALoadedScriptAgainInAFreshState)
{
    ScriptScene scene;
    const std::string path = scene.Write("scripts/count.zarvo", "counter = (counter or 0) + 1\nInput.Pocet = counter");
    auto line = MakeElement<TCommandLine>();
    line->SetFileName(path);
    std::vector<ElementPtr<TScriptProbe>> inputs;
    for (int run = 0; run < 3; ++run)
    {
        inputs.push_back(MakeElement<TScriptProbe>());
        line->SetInput(inputs.back().get());
        line->DoIt();
        EXPECT_EQ(line->GetError(), zarvo::ss_OK) << line->GetErrorText();
        EXPECT_EQ(inputs.back()->pocet, 1);
    }
    // The input is a checked reference: once freed, the command line has none.
    inputs.back().reset();
    EXPECT_EQ(line->GetInput(), nullptr);
}

TEST(TCommandLine, PrintsProtocolLinesAndReachesTheProgram)
{
    ScriptScene scene;
    auto sender = MakeElement<TScriptProbe>();
    sender->SetName("Odesílatel");
    scene.mainTool->scriptSender = sender.get();
    ScopedWorld world;

    auto line = scene.RunLine("print('Začátek', 12, Input)\nprint()\n"
                              "return ScriptSender.Name .. '|' .. MainTool.Name .. '|' .. World._ClassName",
                              scene.input.get());
    EXPECT_EQ(line->GetError(), zarvo::ss_OK) << line->GetErrorText();
    EXPECT_EQ(line->GetResultLine(), "Odesílatel|Hlavní nástroj|TWorld");
    EXPECT_EQ(scene.Protocol(), (std::vector<std::string>{"Začátek\t12\tVstup", ""}));

    // A freed world reads as none.
    world.Free();
    EXPECT_EQ(scene.RunLine("return World == nil")->GetResultLine(), "True");
}

TEST(TCommandLine, FreesOnlyWhatTheScriptCreatedAndNothingHolds)
{
    ScriptScene scene;
    struct Row
    {
        const char* name;
        const char* script;
        const char* refusal; ///< null: freed
    };
    const Row rows[] = {
        {"created_and_unused", "local e = create('ScriptProbe')\nfree(e)\nreturn e.Name", "už neexistuje"},
        {"not_created_here", "free(Input)", "nevytvořil tento skript"},
        {"held_by_an_owner", "local e = create('ScriptProbe')\nInput.NextElement = e\nfree(e)", "má vlastníky"},
        {"handed_to_a_live_element", "local e = create('ScriptProbe')\nInput.Anything = e\nfree(e)",
         "byl předán prvku Vstup"},
        {"handed_to_a_freed_tool",
         "local t = create('ScriptToolProbe')\nlocal e = create('ScriptProbe')\nt.Partner = e\nfree(t)\nfree(e)",
         nullptr},
        {"freed_twice", "local e = create('ScriptProbe')\nfree(e)\nfree(e)", "už neexistuje"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto line = scene.RunLine(row.script, scene.input.get());
        if (!row.refusal)
            EXPECT_EQ(line->GetError(), zarvo::ss_OK) << line->GetErrorText();
        else
            EXPECT_NE(line->GetErrorText().find(row.refusal), std::string::npos) << line->GetErrorText();
        // What a refused free left behind belongs to the test now.
        kernel::Free(std::exchange(scene.input->anything, nullptr));
    }
    // The element that stayed in the input is freed with it.
    EXPECT_EQ(scene.input->ElementsCount(), 1);
}

TEST(TCommandLine, SurvivesScriptsThatWouldBreakTheProgram)
{
    ScriptScene scene;
    scene.input->AddElement(kernel::NewElement<TScriptProbe>());
    struct Row
    {
        const char* name;
        const char* script;
        zarvo::ScriptStatus status;
        const char* text;
    };
    const Row rows[] = {
        {"endless_recursion", "local function f() return 1 + f() end\nreturn f()", zarvo::ss_Runtime, "stack overflow"},
        {"recursion_through_metamethods",
         "local t = setmetatable({}, {__index = function(t, k) return t[k] end})\nreturn t.x", zarvo::ss_Runtime,
         "stack overflow"},
        {"huge_string", "return string.rep('x', 2^31 - 2)", zarvo::ss_Memory, "vyčerpal paměť"},
        {"index_outside_the_list", "return Input:Get(99)", zarvo::ss_Runtime, ""},
        {"method_called_without_colon", "return Input.Describe('x')", zarvo::ss_Runtime, "s dvojtečkou"},
        {"method_argument_of_wrong_type", "return Input:Describe({})", zarvo::ss_Runtime,
         "Hodnotu typu table nelze předat prvku"},
        {"element_indexed_by_table", "return Input[{}]", zarvo::ss_Runtime, "indexuje názvem"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto line = scene.RunLine(row.script, scene.input.get());
        EXPECT_EQ(line->GetError(), row.status) << line->GetErrorText();
        EXPECT_NE(line->GetErrorText().find(row.text), std::string::npos) << line->GetErrorText();
    }
}

TEST(TCommandLine, StopsScriptsThatRunThemselvesEndlessly)
{
    ScriptScene scene;
    const std::string path = scene.root + "/scripts/self.zarvo";
    scene.Write("scripts/self.zarvo", "local line = create('CommandLine')\nline.FileName = '" + path +
                                          "'\nline:DoIt()\nlocal failed = line.Error\nfree(line)\nreturn failed");
    scene.notifier->Clear();
    auto line = scene.RunFile(path);
    EXPECT_EQ(line->GetError(), zarvo::ss_OK) << line->GetErrorText();
    EXPECT_EQ(line->GetResultLine(), "0");
    const std::vector<std::string> errors = scene.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("příliš hluboko (nejvýš 32 úrovní)"), std::string::npos) << errors[0];

    // Each level deep in the stack first (callbacks of string.gsub nest in C): the runs stop before the stack
    // of the thread runs out, fewer than 32 levels down.
    const std::string deep = scene.root + "/scripts/deep.zarvo";
    scene.Write("scripts/deep.zarvo", "local depth, result = 0, 'nic'\n"
                                      "local function dive()\n"
                                      "  depth = depth + 1\n"
                                      "  if depth < 190 then string.gsub('a', 'a', dive) else\n"
                                      "    local line = create('CommandLine')\n"
                                      "    line.FileName = '" +
                                          deep +
                                          "'\n"
                                          "    line:DoIt()\n"
                                          "    result = line.Error\n"
                                          "    free(line)\n"
                                          "  end\n"
                                          "  return 'a'\n"
                                          "end\n"
                                          "dive()\n"
                                          "return result");
    scene.notifier->Clear();
    auto deepLine = scene.RunFile(deep);
    EXPECT_EQ(deepLine->GetError(), zarvo::ss_OK) << deepLine->GetErrorText();
    EXPECT_EQ(deepLine->GetResultLine(), "0");
    EXPECT_EQ(scene.Errors().size(), 1u);
}

TEST(TCommandLine, CannotBeFreedByTheScriptItRuns)
{
    ScriptScene scene;
    auto* line = kernel::NewElement<TCommandLine>();
    line->SetName("Hlavní interpret");
    scene.mainTool->AddElement(line);
    line->SetLine("MainTool.ElementToFree = MainTool:FindElementByName('Hlavní interpret')\n"
                  "print('po uvolnění')");
    line->DoIt();
    EXPECT_EQ(scene.mainTool->FindElementName("Hlavní interpret"), line);
    EXPECT_TRUE(scene.Protocol().empty());
    EXPECT_EQ(line->GetError(), zarvo::ss_Runtime);
    const std::vector<std::string> errors = scene.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("patří programu"), std::string::npos) << errors[0];
}

} // namespace
