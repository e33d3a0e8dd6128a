/*
 * Writes lines with their vertices, areas, points and texts of a model into the record files of a
 * block. Each writer builds on a reader class, overrides OpenStream to open its file for writing,
 * copies an element's values into a record and converts coordinates through the block's system. A
 * file that cannot be opened is noted quietly and raises its error at the first write. Line
 * records refer to vertices by index, so the line writer drives a vertex writer of its own.
 * Callers finish with Commit; destroying the line writer does not commit.
 */
#include "dunel/TDunelWriters.h"

#include "dunel/CheckedFields.h"
#include "dunel/DunelErrors.h"
#include "dunel/DunelFileNames.h"
#include "dunel/DunelTextFile.h"
#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "graphics/TCoordinate.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "platform/BusyCursor.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <system_error>

namespace {

constexpr kernel::PropInfo kLinWriterProperties[] = {
    kernel::Property<&TDunelLinWriter::GetDruh, &TDunelLinWriter::SetDruh>("Druh"),
    kernel::Property<&TDunelLinWriter::GetNoTopology, &TDunelLinWriter::SetNoTopology>("NoTopology"),
};

constexpr kernel::PropInfo kObjectWriterProperties[] = {
    kernel::Property<&TDunelObjectWriter::GetDruh, &TDunelObjectWriter::SetDruh>("Druh"),
};

bool DirectoryExists(const std::string& directory)
{
    // With the error_code overload a path that cannot be examined counts as no directory instead
    // of throwing.
    std::error_code error;
    return std::filesystem::is_directory(directory, error);
}

/// The record file of a writer: the block's file of that name whatever its case, else the name in upper case.
std::string WriterPath(const std::string& directory, std::string_view name)
{
    return dunel::FindBlockFile(directory, name).value_or(dunel::BlockFilePath(directory, name));
}

std::string NumberText(double value)
{
    // std::to_string gives six decimals, so 1.5 becomes "1.500000".
    std::string text = std::to_string(value);
    return text;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDunelCoordWriter, TDunelCoordReader);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelLinWriter, TDunelLinReader, kLinWriterProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelObjectWriter, TDunelObjectReader, kObjectWriterProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelAreaWriter, TDunelObjectWriter);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelPointWriter, TDunelObjectWriter);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelTextWriter, TDunelTextReader);

// --- dunel::WriterFile ---

void dunel::WriterFile::Open(const std::string& path, std::size_t recordSize, bool create)
{
    // The old file and message go first, so a failed reopening cannot leave writes going to the
    // previous file.
    m_file.reset();
    m_failure.clear();
    try
    {
        m_file = std::make_unique<BlockFileWriter>(path, recordSize, create);
    }
    catch (const EDunelFile& error)
    {
        // Only the sentence is kept; File() throws it when somebody tries to write. Exceptions
        // other than EDunelFile pass through to the caller.
        m_failure = kernel::SayError(error);
    }
}

dunel::BlockFileWriter& dunel::WriterFile::File()
{
    // An empty message means that Open has not failed, so the general sentence is used.
    if (!m_file)
        throw EDunelFile(m_failure.empty() ? std::string("Soubor bloku není otevřen pro zápis.") : m_failure);
    return *m_file;
}

std::int32_t dunel::WriterFile::Count() const
{
    return m_file ? static_cast<std::int32_t>(m_file->Count()) : 0;
}

void dunel::WriterFile::Commit()
{
    // Committing a file that did not open does nothing and raises nothing; the failure shows only
    // through File().
    if (m_file)
        m_file->Commit();
}

// --- TDunelCoordWriter ---

void TDunelCoordWriter::Create(const std::string& blockDirectory, bool create, const TWCS* system)
{
    // OpenStream takes the flag from the member, so it is stored before the base Create runs.
    m_create = create;
    TDunelCoordReader::Create(blockDirectory, system);
}

void TDunelCoordWriter::OpenStream()
{
    m_file.Open(GetFilePath(), RecordBytes(), m_create);
}

TSour TDunelCoordWriter::GetDunelSour(const TDoubleCoord& coordinate)
{
    try
    {
        const TSour pair = GiveSourFromCoord(coordinate, dunel::CoordinateField::CrdVertex);
        dunel::EncodeSour(pair); // a pair Real48 cannot hold fails here, before anything is written
        return pair;
    }
    catch (const std::exception& error)
    {
        // The boxes with the error and the coordinate appear only while the flag is unset, so a
        // run of bad vertices does not bring a box for each. The exception below is thrown every
        // time.
        if (!m_failures->shown)
        {
            m_failures->shown = true;
            platform::Notify().ShowError(kernel::SayError(error));
            platform::Notify().ShowError(NumberText(coordinate.X) + " " + NumberText(coordinate.Y));
        }
        throw EDunelFile(std::string(kernel::SayError(error)));
    }
}

void TDunelCoordWriter::WriteCoord(const TDoubleCoord& coordinate)
{
    // Conversion comes before the write and the move, so a vertex that fails leaves both the file
    // and the current index as they were.
    const TSour pair = GetDunelSour(coordinate);
    m_file.File().WriteAt(static_cast<std::size_t>(Position()), dunel::EncodeSour(pair));
    SeekTo(Position() + 1);
}

std::int32_t TDunelCoordWriter::AddCoord(const TDoubleCoord& coordinate)
{
    return AddPairs({GetDunelSour(coordinate)});
}

std::int32_t TDunelCoordWriter::AddPairs(const std::vector<TSour>& pairs)
{
    dunel::BlockFileWriter& file = m_file.File();
    // The count before appending is the index of the first new pair: with 10 pairs in the file,
    // three more take 10 to 12 and 10 is returned. An empty list writes nothing and returns the
    // count.
    const auto first = static_cast<std::int32_t>(file.Count());
    for (const TSour& pair : pairs)
        file.Append(dunel::EncodeSour(pair));
    return first;
}

// --- TDunelLinWriter ---

void TDunelLinWriter::Create(const std::string& blockDirectory, bool create, const TWCS* system)
{
    // A missing directory is first set up as an empty block; an existing one is left as it is
    // here.
    if (!DirectoryExists(blockDirectory))
        dunel::CreateEmptyBlock(blockDirectory);
    m_create = create;
    TDunelLinReader::Create(blockDirectory, system);
}

void TDunelLinWriter::SetDruh(std::int32_t druh)
{
    // WriteLin2 and WriteLinCisla put this kind in place of the line's own when it is above 0; at
    // 0 or below the line keeps its own.
    m_druh = dunel::CheckedInt16(druh);
}

void TDunelLinWriter::OpenStream()
{
    m_file.Open(GetFilePath(), RecordBytes(), m_create);
}

void TDunelLinWriter::OpenCoords()
{
    // The vertex writer gets the same directory, create flag and system as the lines, so these
    // must be set before this call.
    m_coordWriter.reset(kernel::NewElement<TDunelCoordWriter>(GetBlockName(), m_create, GetWCS()));
}

void TDunelLinWriter::Commit()
{
    // Vertices are committed before the lines that point at them. If the vertex commit throws, the
    // line file is not committed.
    if (m_coordWriter)
        m_coordWriter->Commit();
    m_file.Commit();
}

void TDunelLinWriter::Destroy()
{
    m_coordWriter.reset();
    // Uncommitted work is discarded, not finished, so Commit has to be called before the writer is
    // destroyed.
    m_file.Discard();
    TDunelLinReader::Destroy();
}

// Appends the vertices alone, without a line record, and gives back their index range. All pairs
// are converted before the first is appended. Three vertices added after 10 existing ones give
// first = 10 and last = 10 + 3 - 1 = 12.
void TDunelLinWriter::WriteLinCoords(const TPolyElement& polyline, std::int32_t& first, std::int32_t& last)
{
    std::vector<TSour> pairs;
    const int count = polyline.GetCoordsCount();
    pairs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        pairs.push_back(m_coordWriter->GetDunelSour({polyline.GetX(i), polyline.GetY(i)}));
    first = m_coordWriter->AddPairs(pairs);
    last = first + std::max(count, 1) - 1;
}

// Converts the vertices into `pairs` and fills the record from the element and its geometry,
// writing nothing. The line number is left to the caller and the vertex range to Put, which knows
// where the vertices will land.
TLin TDunelLinWriter::RecordOf(TDunelLineElement& line, const TPolyElement& polyline, std::vector<TSour>& pairs)
{
    const int count = polyline.GetCoordsCount();
    // A line without vertices would get a last index one below its first, so it is refused.
    if (count < 1)
        throw EDunelFile("Linie č. " + std::to_string(line.GetID()) + " nemá žádný bod.");
    pairs.clear();
    pairs.reserve(static_cast<std::size_t>(count));
    space::VertexReader vertices(polyline);
    for (int i = 0; i < count; ++i)
        pairs.push_back(m_coordWriter->GetDunelSour(space::VertexValue(vertices.At(i))));
    TLin record;
    record.Druh = static_cast<std::int16_t>(line.GetDruh());
    record.Presnost = static_cast<std::uint8_t>(line.GetPresnost());
    record.Vyber = line.GetVyber() ? 1 : 0;
    record.Barva = static_cast<std::int16_t>(line.GetBarva());
    record.Znacka = static_cast<std::int16_t>(line.GetZnacka());
    record.Symbol = static_cast<std::int16_t>(line.GetSymbol());
    record.DrziSe = line.GetDrziSe();
    record.LeftArea = line.GetLeftArea();
    record.RightArea = line.GetRightArea();
    record.Delka = polyline.GetLength();
    // The extent is worked out in model coordinates and has to be turned into the file's form by
    // the same system as the vertices.
    record.Obdelnik = dunel::ModelRectToFile(
        dunel::CoordinateField::LineExtent,
        {polyline.GetMinX(), polyline.GetMinY(), polyline.GetMaxX(), polyline.GetMaxY()}, *GetWCS());
    record.RefBod = GiveSourFromCoord({polyline.GetRefX(), polyline.GetRefY()}, dunel::CoordinateField::LineReference);
    record.Angle = polyline.GetAngle();
    return record;
}

// Stores a line at its number and its vertices at the end of the vertex file. With 100 vertices
// present, a line of four gets PrvniBod 100 and PosledniBod 103. Writing the same number again
// replaces the record but appends a new set of vertices; the earlier set is not reused.
void TDunelLinWriter::Put(std::int32_t index, TLin record, const std::vector<TSour>& pairs)
{
    // The test must precede the cast to std::size_t below, which would turn -1 into a huge index.
    if (index < 0)
        throw EDunelFile("Linii s číslem " + std::to_string(index) + " nelze zapsat.");
    // Fetching the file first makes an unopened line file raise its error before any vertex is
    // appended.
    dunel::BlockFileWriter& file = m_file.File();
    const auto first = static_cast<std::int32_t>(m_coordWriter->GetSize());
    record.PrvniBod = first;
    record.PosledniBod = first + static_cast<std::int32_t>(pairs.size()) - 1;
    // Every value is encoded before the first byte goes out, so a line is written whole or not at all.
    const auto bytes = dunel::EncodeLin(record);
    m_coordWriter->AddPairs(pairs);
    file.WriteAt(static_cast<std::size_t>(index), bytes);
}

namespace {

// Null for a missing line, a missing geometry or one of another kind. The write methods take null
// as nothing to write and return without an error.
const TPolyElement* PolyGeometryOf(const TDunelLineElement* line)
{
    if (!line)
        return nullptr;
    TGeometry* geometry = line->GetGeometry();
    return geometry && geometry->Is<TPolyElement>() ? static_cast<const TPolyElement*>(geometry) : nullptr;
}

} // namespace

void TDunelLinWriter::WriteLin2(TDunelLineElement* line)
{
    const TPolyElement* polyline = PolyGeometryOf(line);
    if (!polyline)
        return;
    std::vector<TSour> pairs;
    TLin record = RecordOf(*line, *polyline, pairs);
    record.Cislo = line->GetID();
    if (m_druh > 0)
        record.Druh = m_druh;
    // Of the methods that write a line, this is the only one that applies NoTopology.
    if (m_noTopology)
        record.Atrib.Include(TLinAtribFlag::Netopologicka);
    Put(record.Cislo, record, pairs);
}

void TDunelLinWriter::WriteLinCisla(TDunelLineElement* line, std::int32_t leftArea, std::int32_t rightArea)
{
    const TPolyElement* polyline = PolyGeometryOf(line);
    if (!polyline)
        return;
    std::vector<TSour> pairs;
    TLin record = RecordOf(*line, *polyline, pairs);
    record.Cislo = line->GetID();
    if (m_druh > 0)
        record.Druh = m_druh;
    // The caller's area numbers replace those RecordOf took from the element, which itself stays
    // unchanged.
    record.LeftArea = leftArea;
    record.RightArea = rightArea;
    Put(record.Cislo, record, pairs);
}

// Accepts only TPolyLineElement, a narrower test than in the other methods, and leaves the
// writer's Druh unused. Links and extent come from the template; its remaining fields are ignored.
void TDunelLinWriter::WriteLinLin(TDunelLineElement* line, const TLin& templateRecord)
{
    const TPolyElement* polyline = PolyGeometryOf(line);
    if (!polyline || !polyline->Is<TPolyLineElement>())
        return;
    std::vector<TSour> pairs;
    TLin record = RecordOf(*line, *polyline, pairs);
    // The record number is GetCislo here, whereas WriteLin2 and WriteLinCisla take GetID.
    record.Cislo = line->GetCislo();
    record.DrziSe = templateRecord.DrziSe;
    record.Obdelnik = templateRecord.Obdelnik;
    Put(record.Cislo, record, pairs);
}

void TDunelLinWriter::WriteLin(TDunelLineElement* line)
{
    // Links held by the element are not written: NedrziSe takes their place.
    WriteLinSVazbami(line, NedrziSe);
}

void TDunelLinWriter::WriteLinSVazbami(TDunelLineElement* line, const TDrziSe& links)
{
    const TPolyElement* polyline = PolyGeometryOf(line);
    // Tested here as well as in WriteLinLin, because the extent is read from the geometry before
    // that call.
    if (!polyline)
        return;
    TLin templateRecord;
    templateRecord.DrziSe = links;
    templateRecord.Obdelnik = dunel::ModelRectToFile(
        dunel::CoordinateField::LineExtent,
        {polyline->GetMinX(), polyline->GetMinY(), polyline->GetMaxX(), polyline->GetMaxY()}, *GetWCS());
    WriteLinLin(line, templateRecord);
}

// --- TDunelObjectWriter ---

void TDunelObjectWriter::Create(const std::string& blockDirectory, bool create, const TWCS* system)
{
    // The directory has to exist before the base Create leads to a file being opened in it.
    dunel::MakeBlockDirectory(blockDirectory);
    m_create = create;
    TDunelObjectReader::Create(blockDirectory, system);
}

void TDunelObjectWriter::SetDruh(std::int32_t druh)
{
    m_druh = dunel::CheckedInt16(druh);
}

void TDunelObjectWriter::OpenStream()
{
    m_file.Open(GetFilePath(), RecordBytes(), m_create);
}

TSour TDunelObjectWriter::PairOf(const TDoubleCoord& coordinate, dunel::CoordinateField field) const
{
    const TSour pair = GiveSourFromCoord(coordinate, field);
    // The encoded bytes are dropped; the call is there to throw on a pair that cannot be stored,
    // before the caller writes its record.
    dunel::EncodeSour(pair);
    return pair;
}

// --- TDunelAreaWriter ---

void TDunelAreaWriter::SetRecordSize()
{
    SetRecordBytes(dunel::kAreRecordSize);
}

std::string TDunelAreaWriter::GetFileName() const
{
    return std::string(dunel::kAreFile);
}

void TDunelAreaWriter::WriteArea(TDunelAreaElement* area, std::int32_t lineNo)
{
    // A null area, one without geometry and one whose geometry is no TAreaElement are all skipped
    // silently.
    TGeometry* geometry = area ? area->GetGeometry() : nullptr;
    if (!geometry || !geometry->Is<TAreaElement>())
        return;
    auto* ring = static_cast<TAreaElement*>(geometry);
    TPlocha record;
    record.Cislo = area->GetCislo();
    record.Druh = static_cast<std::int16_t>(area->GetDruh());
    record.Vyber = area->GetVyber() ? 1 : 0;
    record.Barva = static_cast<std::int16_t>(area->GetBarva());
    record.Znacka = static_cast<std::int16_t>(area->GetZnacka());
    // The line number comes from the caller, since the area element is not asked for it.
    record.LineNo = lineNo;
    record.HasChildren = area->GetHasChildren() ? 1 : 0;
    record.PaterNo = area->GetPaterNo();
    record.RefBod = PairOf({ring->GetRefX(), ring->GetRefY()}, dunel::CoordinateField::AreaReference);
    record.Obdelnik =
        dunel::ModelRectToFile(dunel::CoordinateField::AreaExtent,
                               {ring->GetMinX(), ring->GetMinY(), ring->GetMaxX(), ring->GetMaxY()}, *GetWCS());
    // The readers keep only areas of a positive value; the export writes every ring as the clockwise one.
    record.Plocha = std::fabs(ring->GetWholeArea());
    Put(record.Cislo, record);
}

// --- TDunelPointWriter ---

void TDunelPointWriter::SetRecordSize()
{
    SetRecordBytes(dunel::kPntRecordSize);
}

std::string TDunelPointWriter::GetFileName() const
{
    return std::string(dunel::kPntFile);
}

void TDunelPointWriter::WritePoint(TDunelPointElement* point)
{
    // Any kind of geometry will do, as only its reference point and angle are used.
    TGeometry* geometry = point ? point->GetGeometry() : nullptr;
    if (!geometry)
        return;
    TBodRecord record;
    record.Cislo = point->GetID();
    record.Druh = static_cast<std::int16_t>(point->GetDruh());
    record.Presnost = static_cast<std::uint8_t>(point->GetPresnost());
    record.Vyber = point->GetVyber() ? 1 : 0;
    record.Barva = static_cast<std::int16_t>(point->GetBarva());
    record.Znacka = static_cast<std::int16_t>(point->GetZnacka());
    record.Poloha = PairOf({geometry->GetRefX(), geometry->GetRefY()}, dunel::CoordinateField::PointPosition);
    record.Angle = geometry->GetAngle();
    dunel::EncodeBod(record); // a value that cannot be stored fails before any gap is written
    // A negative number would skip the gap loop and reach Put as an index, so it is refused first.
    if (record.Cislo < 0)
        throw EDunelFile("Bod s číslem " + std::to_string(record.Cislo) + " nelze zapsat.");
    // A number skipped would read as a point at (0, 0): the gap is filled with deleted points.
    TBodRecord deleted;
    deleted.Atrib.Include(TBodAtribFlag::ZrusenB);
    // With 5 points in the file and number 8, deleted records go to 5, 6 and 7 and the point to 8.
    // For number 3 the loop does not run and the record at 3 is overwritten.
    for (std::int32_t gap = GetSize(); gap < record.Cislo; ++gap)
        Put(gap, deleted);
    Put(record.Cislo, record);
}

// --- TDunelTextWriter ---

void TDunelTextWriter::Create(const std::string& blockDirectory, const TWCS* system)
{
    if (!DirectoryExists(blockDirectory))
        dunel::CreateEmptyBlock(blockDirectory);
    TDunelObjectReader::Create(blockDirectory, system);
    // OpenTTX builds its path from the block name, so it follows the base Create. Its result is
    // not needed here: a failure is raised by the first WriteText.
    OpenTTX();
}

void TDunelTextWriter::OpenStream()
{
    // Unlike the line, area and point writers, this one has no create flag and passes true each
    // time.
    m_file.Open(GetFilePath(), RecordBytes(), true);
}

bool TDunelTextWriter::OpenTTX()
{
    // Text lines differ in length, so the file is opened with records of one byte.
    m_ttx.Open(WriterPath(GetBlockName(), dunel::kTtxFile), 1, true);
    return m_ttx.IsOpen();
}

namespace {

/// The characters of the text that the code page cannot hold.
std::int32_t CountUnencodable(const std::string& utf8, platform::CodePage codePage)
{
    std::int32_t missing = 0;
    std::size_t index = 0;
    while (index < utf8.size())
    {
        const char32_t c = platform::DecodeUtf8(utf8, index);
        // Characters below 0x80 are passed without a lookup. Under Windows-1250 "č" (U+010D) is
        // not counted, while a Greek alpha (U+03B1) adds one.
        if (c >= 0x80 && platform::EncodeChar(c, codePage) < 0)
            ++missing;
    }
    return missing;
}

} // namespace

void TDunelTextWriter::WriteText(TDunelTextElement* text)
{
    // Both files are fetched before anything is appended, so one that failed to open cannot leave
    // a record without its line. Each successful call adds one record and one line, which keeps
    // the two files in step.
    dunel::BlockFileWriter& records = m_file.File();
    dunel::BlockFileWriter& lines = m_ttx.File();
    if (!text)
    {
        // A null text still takes its place in both files, as a deleted record and a fixed line,
        // so the texts after it keep matching positions.
        records.Append(dunel::DeletedTextRecord());
        lines.Append(std::string_view("MEVRA 2002\r\n"));
        return;
    }
    TTextRecord record;
    record.Cislo = text->GetCislo();
    record.Druh = static_cast<std::int16_t>(text->GetDruh());
    record.Vyber = text->GetVyber() ? 1 : 0;
    record.Barva = static_cast<std::int16_t>(text->GetBarva());
    record.Znacka = static_cast<std::int16_t>(text->GetZnacka());
    record.TextAtrib = text->GetTextAtrib();
    record.TextMode = static_cast<std::uint8_t>(text->GetTextMode());
    record.DunelFont = static_cast<std::uint8_t>(text->GetDunelFont());
    // GetStartPoint makes a point at (0, 0) when none was set, so no null test is needed.
    TCoordinate* start = text->GetStartPoint();
    record.StartPoint = GiveSourFromCoord({start->GetX(), start->GetY()}, dunel::CoordinateField::TextStart);
    record.Height = text->GetHeight();
    record.WidthCoef = text->GetWidthCoef();
    record.Direction = text->GetDirection();
    // The readers take the slope in degrees; the element keeps it in radians.
    record.Slope = text->GetSlope() * 180.0 / std::numbers::pi;
    record.Distance = text->GetDistance();
    // The writer's own code page wins, then the element's; an element with cpNone falls back to
    // Windows-1250.
    const TCodePage codePage =
        m_codePage.value_or(text->GetCodePage() == TCodePage::cpNone ? TCodePage::cpWin1250 : text->GetCodePage());
    // A text without geometry is written as "?", whereas one whose geometry is not a text gives an
    // empty string.
    const std::string utf8 = text->GetGeometry() ? text->GetText() : std::string("?");
    // Record and line are both completed before the first append, so a value that cannot be
    // encoded leaves the two files unchanged.
    const auto bytes = dunel::EncodeText(record);
    std::ostringstream line;
    dunel::WriteTextLine(line, utf8, codePage);
    m_unencodable += CountUnencodable(utf8, dunel::TextEncodingOf(codePage));
    records.Append(bytes);
    lines.Append(line.str());
}

void TDunelTextWriter::Commit()
{
    m_file.Commit();
    m_ttx.Commit();
    // The count runs over all texts written, so the user gets one message with the total instead
    // of one for each text, and only after both commits have succeeded.
    if (m_unencodable > 0)
        SendProtocolMessage("Texty bloku " + GetBlockName() + ": " + std::to_string(m_unencodable) +
                            " znaků nelze zapsat v kódové stránce bloku, zapsány jako \"?\"");
}
