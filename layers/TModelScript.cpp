/*
 * Turns the layer lines of a model script into concrete data paths. TModelScript sorts name=value
 * pairs into new layers and properties of the layer added last, so a layer line has to come before
 * its property lines. Once the lines are in, its FillWildNames hands the data folder to each
 * layer, which drops its old path entries and derives new ones from its description, by a search
 * or by joining the path to the data folder. Path entries and the property list are children of
 * the same layer, told apart by class. The free functions at the end classify layer keywords and
 * file extensions.
 */
#include "layers/TModelScript.h"

#include "kernel/FileNameParts.h"
#include "kernel/PropInfo.h"
#include "kernel/TDirSurfer.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "kernel/ValueText.h"
#include "layers/ModelScriptPaths.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <array>
#include <string_view>

namespace {

// GoIntoDirs has no field of its own: it is the leading "+" of Description, so storing Description
// already carries it.
constexpr kernel::PropInfo kLayerScriptProperties[] = {
    kernel::Property<&TLayerScript::GetDescription, &TLayerScript::SetDescription>("Description"),
    kernel::Property<&TLayerScript::GetGoIntoDirs, &TLayerScript::SetGoIntoDirs>("GoIntoDirs").NotStored(),
};

/// Attribute masks of the search: folders only, or every file (Linux gives every regular file the archive bit).
constexpr std::uint32_t kFolderMask = platform::faDirectory;
constexpr std::uint32_t kFileMask =
    platform::faReadOnly | platform::faHidden | platform::faSysFile | platform::faVolumeID | platform::faArchive;

// Keywords whose data may be a .BLK folder. RAS is left out, so a RAS layer with a .BLK pattern
// searches for files.
constexpr std::array<std::string_view, 5> kBlockKeywords = {"LIN", "PNT", "ARE", "TXT", "LINSYM"};
constexpr std::array<std::string_view, 7> kLayerKeywords = {"LIN", "ARE", "PNT", "TXT", "LINSYM", "ELEMENT", "RAS"};
constexpr std::string_view kPropertyStarts = "!+-<>@";

template <std::size_t N> bool IsOneOf(std::string_view text, const std::array<std::string_view, N>& words)
{
    for (std::string_view word : words)
        if (text == word)
            return true;
    return false;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool IsAbsoluteScriptPath(std::string_view path)
{
    return path.find(':') != std::string_view::npos || platform::IsAbsoluteStoredPath(path);
}

/// The folder as a Linux path with a trailing "/".
std::string WithSeparator(const std::string& folder)
{
    std::string path = platform::ToLinuxPath(folder);
    if (path.empty() || !IsSeparator(path.back()))
        path += '/';
    return path;
}

/// The folder to search: the data folder for an empty folder part, the folder part below the data folder for a
/// relative one, the folder part itself for an absolute one; always with a trailing "/".
std::string BaseFolder(const std::string& dataFolder, const std::string& folderPart)
{
    if (folderPart.empty())
        return WithSeparator(dataFolder);
    if (IsAbsoluteScriptPath(folderPart))
        return WithSeparator(folderPart);
    // For data folder "/maps" and folder part "roads/" the inner call gives "/maps/", the join
    // "/maps/roads/", and the outer call adds nothing more.
    return WithSeparator(WithSeparator(dataFolder) + platform::ToLinuxPath(folderPart));
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLayerScript, TRectEntity, kLayerScriptProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TModelScript, TRectEntity);

// --- Layer ---

bool TLayerScript::GetGoIntoDirs() const
{
    return !m_description.empty() && m_description.front() == '+';
}

void TLayerScript::SetGoIntoDirs(bool goIntoDirs)
{
    // Returning when the state already matches keeps a second "+" from being inserted, and stops
    // the erase below from cutting a real character off a path without the mark.
    if (m_description.empty() || goIntoDirs == GetGoIntoDirs())
        return;
    if (goIntoDirs)
        m_description.insert(m_description.begin(), '+');
    else
        m_description.erase(0, 1);
}

void TLayerScript::FreeAll()
{
    TRectEntity::FreeAll();
    m_description.clear();
}

void TLayerScript::DeleteAllPaths()
{
    // Walks backwards because freeing a child moves the later ones down; going up would skip the
    // child after each freed one.
    for (int i = ElementsCount() - 1; i >= 0; --i)
        if (TElement* child = Get(i); child && child->Is<TPathElement>())
            FreeElementIndex(i);
}

void TLayerScript::AddPath(const std::string& path)
{
    InsertElement(0, kernel::NewElement<TPathElement>("PATH", path));
}

void TLayerScript::FillWildNames(const std::string& dataFolder)
{
    if (GetName() == "ELEMENT")
        return;
    // Old entries go before the description is checked, so a layer whose description was emptied
    // ends with no paths rather than stale ones.
    DeleteAllPaths();
    if (m_description.empty())
        return;
    // The extension is upper-cased for the comparison but the keyword is matched exactly: LIN with
    // "r*.blk" looks for folders, LIN with "r*.lin" for files.
    const bool folders =
        kernel::AsciiUpperCase(kernel::ExtractFileExt(m_description)) == ".BLK" && IsOneOf(GetName(), kBlockKeywords);
    const std::uint32_t attributes = folders ? kFolderMask : kFileMask;

    // This branch comes before the wildcard test below, so even a plain name such as "+a.lin" is
    // searched for instead of being joined to the data folder.
    if (GetGoIntoDirs())
    {
        const std::string path = m_description.substr(1);
        const std::string folderPart = kernel::ExtractFilePath(path);
        const std::string base = BaseFolder(dataFolder, folderPart);
        // A refused search leaves the layer without paths, since the old ones are already gone.
        // The last argument is true only when the description itself names an absolute folder.
        if (RefuseSearch(base, dataFolder, !folderPart.empty() && IsAbsoluteScriptPath(folderPart)))
            return;
        TDirSurfer surfer(base, kernel::ExtractFileName(path), static_cast<std::uint16_t>(attributes));
        surfer.SetOneFileSystem(true);
        surfer.Search();
        for (const std::string& found : surfer.Paths())
            AddPath(found);
        for (const std::string& skipped : surfer.SkippedFolders())
            Report("složka " + skipped + " leží na jiném souborovém systému, neprohledává se");
        return;
    }
    const std::string folderPart = kernel::ExtractFilePath(m_description);
    const std::string namePart = kernel::ExtractFileName(m_description);
    if (!folderPart.empty() && IsAbsoluteScriptPath(folderPart))
    {
        // Taken as written: an absolute path is not searched, even when it holds a wildcard.
        AddPath(m_description);
        return;
    }
    // Without "*" the path is added with no check that the file exists: "roads/a.lin" under
    // "/maps" becomes "/maps/roads/a.lin".
    if (namePart.find('*') == std::string::npos)
    {
        AddPath(WithSeparator(dataFolder) + platform::ToLinuxPath(m_description));
        return;
    }
    const std::string base = BaseFolder(dataFolder, folderPart);
    // False because absolute folder parts have already returned above; the one used here is
    // relative or empty.
    if (RefuseSearch(base, dataFolder, false))
        return;
    for (const std::string& found : kernel::GetFilesInDir(base, namePart, attributes))
        AddPath(found);
}

bool TLayerScript::RefuseSearch(const std::string& base, const std::string& dataFolder, bool explicitFolder)
{
    const std::string refusal = lumaro::RefusedSearch(base, dataFolder, explicitFolder);
    if (refusal.empty())
        return false;
    Report(refusal);
    return true;
}

void TLayerScript::Report(const std::string& text)
{
    PostTextMsg(tm_Protocol, "Vrstva " + GetName() + "=" + m_description + ": " + text);
}

TPropertyList* TLayerScript::GetProperties() const
{
    return FindElementClass<TPropertyList>();
}

void TLayerScript::AddProperty(TStringElement* item)
{
    if (!item)
        return;
    TPropertyList* list = GetProperties();
    if (!list)
    {
        // A new list is appended behind any path entries, and later expansions insert in front of
        // it, so paths stay ahead of properties whichever came first.
        list = kernel::NewElement<TPropertyList>();
        AddElement(list);
    }
    list->AddElement(item);
}

TStringElement* TLayerScript::AddPropertyByName(const std::string& name)
{
    auto* item = kernel::NewElement<TStringElement>(name, std::string());
    AddProperty(item);
    return item;
}

std::int32_t TLayerScript::GetIntegerProp(const std::string& name) const
{
    const TPropertyList* list = GetProperties();
    return name.empty() || !list ? 0 : list->GetIntegerByName(name);
}

double TLayerScript::GetDoubleProp(const std::string& name) const
{
    const TPropertyList* list = GetProperties();
    return name.empty() || !list ? 0.0 : list->GetDoubleByName(name);
}

void TLayerScript::SetIntegerProp(const std::string& name, std::int32_t value)
{
    // Makes sure a list exists, because the result of GetProperties() is used below without a null
    // test.
    if (!GetProperties())
        AddPropertyByName(name);
    GetProperties()->SetIntegerByName(name, value);
}

void TLayerScript::SetDoubleProp(const std::string& name, double value)
{
    if (!GetProperties())
        AddPropertyByName(name);
    GetProperties()->SetDoubleByName(name, value);
}

// --- Script ---

void TModelScript::AddLayerOrParameter(const std::string& name, const std::string& value)
{
    if (name.empty())
        return;
    if (IsOneOf(name, kLayerKeywords))
        AddLayerScript(name, value);
    else if (kPropertyStarts.find(name.front()) != std::string_view::npos)
        AddLayerProp(name, value);
}

TLayerScript* TModelScript::AddLayerScript(const std::string& name, const std::string& value)
{
    auto* layer = kernel::NewElement<TLayerScript>();
    layer->SetName(name);
    layer->SetDescription(value);
    AddElement(layer);
    m_current = layer;
    return layer;
}

TLayerScript* TModelScript::GetCurrentLayer() const
{
    // The pointer is only compared, never followed, until it is known to be a child still.
    return m_current && IndexOf(m_current) >= 0 ? m_current : nullptr;
}

void TModelScript::AddLayerProp(const std::string& name, const std::string& value)
{
    if (TLayerScript* layer = GetCurrentLayer())
        layer->AddProperty(kernel::NewElement<TStringElement>(name, value));
}

void TModelScript::FillWildNames(const std::string& dataFolder)
{
    // Each layer changes only its own children, so the script's count and indexes stay valid
    // during the loop.
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = Get(i); child && child->Is<TLayerScript>())
            static_cast<TLayerScript*>(child)->FillWildNames(dataFolder);
}

// --- Free functions ---

bool OKLayerType(const std::string& type)
{
    // TAB is accepted here but is not in kLayerKeywords, so AddLayerOrParameter starts no layer
    // for it.
    return IsOneOf(type, kLayerKeywords) || type == "TAB";
}

std::string LayerTypeForExt(const std::string& extension)
{
    struct Row
    {
        std::string_view extension;
        const char* keyword;
    };
    static constexpr Row kRows[] = {
        {".ARE", "ARE"}, {".LIN", "LIN"}, {".PNT", "PNT"}, {".TBX", "TXT"}, {".TTX", "TXT"},
        {".CRD", "LIN"}, {".RAS", "RAS"}, {".RAK", "RAS"}, {".TIF", "RAS"}, {".CIT", "RAS"},
        {".BMP", "RAS"}, {".SHP", "ARE"}, {".DBF", "TAB"}, {".DB", "TAB"},
    };
    // The comparison is exact: ".shp" in lower case matches no row and gives FILE.
    for (const Row& row : kRows)
        if (extension == row.extension)
            return row.keyword;
    return "FILE";
}

bool DunelLayer(const std::string& extension)
{
    static constexpr std::array<std::string_view, 6> kRecordFiles = {".ARE", ".LIN", ".PNT", ".TBX", ".TTX", ".CRD"};
    return IsOneOf(extension, kRecordFiles);
}
