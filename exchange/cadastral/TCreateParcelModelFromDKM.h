#pragma once

#include "exchange/cadastral/TCreateParcelModelFromDGN.h"
#include "platform/TextCodec.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class TPolyLineAreaElement;
class TPolyLineElement;
class Tgis_ParcelaCast;

/**
 * Fills the parcel model from a text exchange file of the digital cadastral map, with one line parser for two
 * variants: a VGI file (extension ".VGI", any case), whose parcel objects give a parcel, a part and the part's area
 * from the object's lines; and the older sectioned file, whose line section goes to `LIN_PAR` and whose text section
 * names the parcels of the areas built from the lines, as in a drawing. `FileName1` is read after `FileName` into
 * the same model. Texts are decoded from Windows-1250.
 *
 * A parcel object whose text comes before its lines keeps an area without those lines; every such part is named in
 * one protocol line at the end of the load, so lost lines never pass silently. A file that cannot be read gives
 * `Error` 1, and the lines and parts it had made are taken out again.
 */
class TCreateParcelModelFromDKM : public TCreateParcelModelFromDGN
{
public:
    QUORDA_ELEMENT_CLASS(TCreateParcelModelFromDKM)

    // --- Virtual slots added here, in slot order ---
    virtual void AfterLoad();
    /// One line of the file, decoded to UTF-8.
    virtual void ReadLine(const std::string& line);

    void Destroy() override;
    void PrepareLines() override {}
    void CreateAreas() override;
    void CreateParcels() override;
    void CheckFile() override;
    void LoadFile() override;

    // --- Published accessors ---
    bool GetVGI() const { return m_vgi; }
    void SetVGI(bool flag) { m_vgi = flag; }
    const std::string& GetFileName1() const { return m_fileName1; }
    void SetFileName1(const std::string& name) { m_fileName1 = name; }
    bool GetRCoord() const { return m_rCoord; }
    void SetRCoord(bool flag) { m_rCoord = flag; }

protected:
    /// The code page of the lines of the file being read (the VFK reader changes it from the file's header).
    void SetFileCodePage(platform::CodePage codePage) { m_codePage = codePage; }
    /// Runs one file through `ReadLine`; false when it cannot be opened or read. A file `RefusalOfFileRead` refuses
    /// ends the load with that message.
    bool ReadFile(const std::string& fileName);
    /// Asked after each file has been read whole: the message refusing it (a file that is not of the reader's
    /// format), empty when it is taken. A file without a single record ("&" at a line's start) is refused here.
    virtual std::string RefusalOfFileRead(const std::string& fileName);
    /// Refuses a point that lies outside the model's range or is no number (the areas built from the lines could
    /// not be searched): throws, and the load ends with a message naming the file and row being read.
    void CheckCoordinates(double a, double b) const;
    /// A finished polyline of two or more vertices as a Dunel line in `target` with the style and accuracy; a
    /// shorter one is freed. The tool remembers the line so a failed load can take it out again.
    void PlaceLine(TPolyLineElement* polyline, TEntity& target, const LineStyle& style, std::int32_t presnost);
    /// Called when a load fails: takes out the lines and parts this load had placed, and the parcels, parcel
    /// groups and cadastral areas it had made in the model, so that the model is as it was before the load.
    virtual void ForgetLoad();
    /// Elements the current load has placed into the layers (lines, parts).
    std::vector<kernel::Ref<TElement>> m_placed;

private:
    struct Tokens;
    /// Remembers every element of the parcel model as the load starts.
    void RememberModel();
    /// Frees the parcels, groups and areas of the model that the load made (none remembered).
    void FreeModelUnitsOfLoad();
    void StartLine();
    void FinishLine();
    void ReadPoint(Tokens& tokens);
    void ToggleHole();
    void ReadHeader(Tokens& tokens);
    void ReadText(Tokens& tokens);
    void ReadAttribute(Tokens& tokens);
    /// The parcel object (VGI) or the line section (sectioned) is being read.
    bool InLines() const;
    bool InTexts() const;

    bool m_vgi = false;
    std::string m_fileName1;
    std::string m_readingFile; ///< the file ReadFile is reading, for messages
    std::uintmax_t m_row = 0;  ///< its row being read, from 1
    std::uintmax_t m_records = 0; ///< its rows that are records of the format ("&" first)
    bool m_rCoord = false;
    platform::CodePage m_codePage = platform::CodePage::Windows1250;

    kernel::Ref<TPolyLineElement> m_line; ///< the open line, a child of the tool until finished
    std::int32_t m_t = 0;
    std::int32_t m_k = 219;
    std::int32_t m_section = 0;
    std::string m_object;
    double m_offset1 = 0;
    double m_offset2 = 0;
    kernel::Ref<TPolyLineAreaElement> m_area;
    bool m_areaOpen = false;
    kernel::Ref<TPolyLineAreaElement> m_hole;
    bool m_holeMode = false;
    /// Parts of parcel objects with the number of boundary lines each received.
    std::vector<std::pair<kernel::Ref<Tgis_ParcelaCast>, int>> m_objectParts;
    /// The handles of the parcel model's elements before the load (RememberModel).
    std::unordered_set<std::int32_t> m_modelBefore;
};
