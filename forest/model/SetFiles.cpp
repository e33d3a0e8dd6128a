/*
 * Loads a set of objects from a file and saves it back so that the new content is complete before
 * the old file is touched. Loading chooses between the set file and its "nn" companion, reads the
 * choice with TLoad and hands the caller the bare set, freed of any wrapper. Saving writes a
 * temporary file, shifts the numbered backups up by one and then renames the temporary file into
 * place. Both report failures as messages to the user. The remaining functions derive the related
 * file names and fill name lists without duplicates.
 */
#include "forest/model/SetFiles.h"

#include "forest/codelists/ForestEnvironment.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/TLesniMnozina.h"
#include "kernel/CzechCollation.h"
#include "kernel/MessagePump.h"
#include "kernel/Ref.h"
#include "kernel/TStringListElement.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"
#include "platform/FileSystem.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace forest {

namespace {

namespace fs = std::filesystem;

constexpr const char* kObalka = "BaUKL";

void Show(const std::string& text)
{
    platform::Notify().ShowInformation(text);
}

// A time that can't be read for a counts as older, one that can't be read for b does not; equal
// times are not older.
bool OlderThan(const std::string& a, const std::string& b)
{
    std::error_code error;
    const auto timeA = fs::last_write_time(a, error);
    if (error)
        return true;
    const auto timeB = fs::last_write_time(b, error);
    return !error && timeA < timeB;
}

// The root of a loaded file as the answer: the set itself, or the first child of its wrapper.
TOwnerEntity* Unwrapped(TOwnerEntity* root)
{
    if (root->GetName() != kObalka)
        return root;
    TOwnerEntity* set = root->ElementsCount() > 0 ? dynamic_cast<TOwnerEntity*>(root->Get(0)) : nullptr;
    // The set must leave the wrapper before the wrapper is freed, or it would go with it. An empty
    // wrapper, or a first child of another type, gives null.
    if (set)
        root->RemoveElement(set);
    kernel::Free(root);
    return set;
}

// Failures are thrown, so a save stops at the first file it can't move.
void Replace(const std::string& from, const std::string& to)
{
    // The target goes first: an existing one is replaced, as the old file calls did it in two steps.
    if (platform::FileExists(to))
        if (const std::error_code error = platform::DeleteFile(to))
            throw fs::filesystem_error("delete", to, error);
    if (const std::error_code error = platform::RenameFile(from, to))
        throw fs::filesystem_error("rename", from, to, error);
}

} // namespace

// The dot counts only within the file name: "a.b/set.mev" with "nn" gives "a.b/setnn.mev", while
// "a.b/set" becomes "a.b/setnn".
std::string VlozPredPriponu(const std::string& fileName, const std::string& insert)
{
    const std::size_t folderEnd = fileName.find_last_of("/\\");
    const std::size_t nameStart = folderEnd == std::string::npos ? 0 : folderEnd + 1;
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        return fileName + insert;
    return fileName.substr(0, dot) + insert + fileName.substr(dot);
}

std::string DoprovodnySoubor(const std::string& fileName)
{
    return VlozPredPriponu(fileName, "nn");
}

std::string ZalozniSoubor(const std::string& fileName, int k)
{
    return VlozPredPriponu(fileName, std::to_string(k));
}

// The extension is replaced, not kept, so "set.mev" and "set.dat" share "set.UZI".
std::string ZamykaciSoubor(const std::string& fileName)
{
    const std::size_t folderEnd = fileName.find_last_of("/\\");
    const std::size_t nameStart = folderEnd == std::string::npos ? 0 : folderEnd + 1;
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        return fileName + ".UZI";
    return fileName.substr(0, dot) + ".UZI";
}

TOwnerEntity* NactiObjektovySoubor(const std::string& fileName, bool reportMissing)
{
    const std::string setFile = CestaNaDisku(fileName);
    const std::string companion = DoprovodnySoubor(setFile);
    std::string source = setFile;
    if (platform::FileExists(companion))
    {
        // The companion wins when it is strictly newer or the set file is missing; otherwise it is
        // deleted, so a mere load can remove a file.
        if (!platform::FileExists(setFile) || OlderThan(setFile, companion))
            source = companion;
        else
            platform::DeleteFile(companion);
    }
    if (!platform::FileExists(source))
    {
        if (reportMissing)
            Show("Soubor \"" + source + "\" neexistuje.");
        return nullptr;
    }
    kernel::ElementPtr<TLoad> loader(kernel::NewElement<TLoad>());
    loader->SetFileName(source);
    try
    {
        loader->DoIt();
    }
    catch (const std::exception&)
    {
        kernel::Free(loader->GetOutput());
        Show("Soubor \"" + source + "\" nejde načíst jako Mev.");
        return nullptr;
    }
    TElement* root = loader->GetOutput();
    // Detached from the loader, the root belongs to this function, which must free it or pass it
    // on.
    loader->SetOutput(nullptr);
    if (!root)
    {
        Show("Soubor \"" + source + "\" nejde načíst jako Mev.");
        return nullptr;
    }
    auto* entity = dynamic_cast<TOwnerEntity*>(root);
    if (!entity)
    {
        kernel::Free(root);
        Show("Soubor \"" + source + "\" neobsahuje TOwnerEntity.");
        return nullptr;
    }
    return Unwrapped(entity);
}

void UlozObjektovySoubor(TElement* set, const std::string& fileName, int backups)
{
    const std::string setFile = CestaNaDisku(fileName);
    const std::string fresh = setFile + ".ukladani";
    // The number of the step under way; the error message shows it, so renumbering changes what
    // users report.
    int stage = 0;
    kernel::PumpMessages();
    try
    {
        stage = 1;
        if (const fs::path folder = fs::path(setFile).parent_path(); !folder.empty())
            fs::create_directories(folder);
        stage = 2;
        kernel::ElementPtr<TSave> saver(kernel::NewElement<TSave>());
        saver->SetFileName(fresh);
        stage = 3;
        saver->SetInput(set);
        stage = 4;
        kernel::PumpMessages();
        // The input is a checked handle: a set freed by a handler reads as none and must not become an empty file.
        if (!set || !saver->GetInput())
            throw std::runtime_error("množina už neexistuje");
        stage = 5;
        saver->DoIt();
        stage = 6;
        kernel::PumpMessages();
        stage = 7;
        // Runs from the oldest backup down, so each file moves before its name is reused. With
        // backups = 2, set1 becomes set2, then set becomes set1; with 0 nothing is kept and the
        // old file is simply replaced.
        for (int k = backups - 1; k >= 0; --k)
        {
            const std::string from = k == 0 ? setFile : ZalozniSoubor(setFile, k);
            if (platform::FileExists(from))
                Replace(from, ZalozniSoubor(setFile, k + 1));
        }
        Replace(fresh, setFile);
        saver.reset();
        stage = 8;
    }
    catch (const std::exception&)
    {
        // Up to stage 6 only the temporary file was written, so the set file and backups are
        // intact; in stage 7 some may already have moved. The caller learns of the failure only
        // through the message.
        platform::DeleteFile(fresh);
        Show("Chyba při ukládání do bloku \"" + setFile + "\"  č." + std::to_string(stage));
    }
    kernel::PumpMessages();
}

void PridejKdyzChybi(std::vector<std::string>& list, const std::string& text)
{
    for (const std::string& item : list)
        if (kernel::SameText(item, text))
            return;
    list.push_back(text);
}

// The first value for a name stays; a later one is dropped. Names are compared in padded form and
// without the "=" part.
void PridejHodnotu(std::vector<std::string>& list, const std::string& name, const std::string& value)
{
    const std::string padded = DoplnZleva(name, 3, U' ');
    for (const std::string& item : list)
        if (kernel::SameText(item.substr(0, item.find('=')), padded))
            return;
    list.push_back(padded + "=" + value);
}

void NazvySouboruVelkymi(TEntity* directory)
{
    if (!directory)
        return;
    for (int i = 0; i < directory->ElementsCount(); ++i)
    {
        TElement* child = directory->Get(i);
        if (!child)
            continue;
        child->SetName(kernel::UpperCase(child->GetName()));
        // A child that is no TEntity casts to null, which ends the recursion. The name of the
        // starting directory itself stays as it is.
        NazvySouboruVelkymi(dynamic_cast<TEntity*>(child));
    }
}

// A null list gives null, an empty one an element without strings. The caller takes over the new
// element.
TStringListElement* SeznamNaPrvek(const std::vector<std::string>* list)
{
    if (!list)
        return nullptr;
    auto* element = kernel::NewElement<TStringListElement>();
    for (const std::string& text : *list)
        element->AddNameString(text, text);
    return element;
}

} // namespace forest
