/*
 * Runs the import in the order fixed by `DoIt`: two checks, the load of the drawing into a tree of
 * levels, then the model. Preparing the lines moves the chosen levels' lines into `m_linPar` and
 * their texts into `m_texts`, both of which may then be transformed in place sheet by sheet.
 * `CreateAreas` turns the lines into `m_areas`, and `CreateParcels` finds the area under each text
 * by its centre and makes a parcel part from the pair. The steps pass their results only through
 * these members and the tool's error number, so each relies on the ones before it.
 */
#include "exchange/cadastral/TCreateParcelModelFromDGN.h"

#include "devices/TTransformation.h"
#include "devices/TTransformationTable.h"
#include "dunel/TDunelElement.h"
#include "exchange/cadastral/TDGNImport.h"
#include "exchange/cadastral/TtmpText.h"
#include "kernel/MessagePump.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"
#include "graphics/TRectEntity.h"
#include "mapdoc/sheets/TMapSK.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <exception>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using D = TCreateParcelModelFromDGN;

// Each entry ties a published name to its getter and setter. Code that sets a value by name
// therefore goes through the same accessors as C++ callers.
constexpr kernel::PropInfo kCreateParcelModelFromDGNProperties[] = {
    kernel::Property<&D::GetParcelModel, &D::SetParcelModel>("ParcelModel"),
    kernel::Property<&D::GetARE_PAR, &D::SetARE_PAR>("ARE_PAR"),
    kernel::Property<&D::GetLIN_PAR, &D::SetLIN_PAR>("LIN_PAR"),
    kernel::Property<&D::GetLIN_PARSLU, &D::SetLIN_PARSLU>("LIN_PARSLU"),
    kernel::Property<&D::GetFileName, &D::SetFileName>("FileName"),
    kernel::Property<&D::GetParcelyLevels, &D::SetParcelyLevels>("ParcelyLevels"),
    kernel::Property<&D::GetKatastrLevels, &D::SetKatastrLevels>("KatastrLevels"),
    kernel::Property<&D::GetTextParcelyLevel, &D::SetTextParcelyLevel>("TextParcelyLevel"),
    kernel::Property<&D::GetTextStavebniLevel, &D::SetTextStavebniLevel>("TextStavebniLevel"),
    kernel::Property<&D::GetTextKatastrLevel, &D::SetTextKatastrLevel>("TextKatastrLevel"),
    kernel::Property<&D::GetLin_ParcelaGroup, &D::SetLin_ParcelaGroup>("Lin_ParcelaGroup"),
    kernel::Property<&D::GetLin_ParcelaColor, &D::SetLin_ParcelaColor>("Lin_ParcelaColor"),
    kernel::Property<&D::GetLin_ParcelaSymbol, &D::SetLin_ParcelaSymbol>("Lin_ParcelaSymbol"),
    kernel::Property<&D::GetLin_KatastrGroup, &D::SetLin_KatastrGroup>("Lin_KatastrGroup"),
    kernel::Property<&D::GetLin_KatastrColor, &D::SetLin_KatastrColor>("Lin_KatastrColor"),
    kernel::Property<&D::GetLin_KatastrSymbol, &D::SetLin_KatastrSymbol>("Lin_KatastrSymbol"),
    kernel::Property<&D::GetLin_BudovaGroup, &D::SetLin_BudovaGroup>("Lin_BudovaGroup"),
    kernel::Property<&D::GetLin_BudovaColor, &D::SetLin_BudovaColor>("Lin_BudovaColor"),
    kernel::Property<&D::GetLin_BudovaSymbol, &D::SetLin_BudovaSymbol>("Lin_BudovaSymbol"),
    kernel::Property<&D::GetLin_DPMGroup, &D::SetLin_DPMGroup>("Lin_DPMGroup"),
    kernel::Property<&D::GetLin_DPMColor, &D::SetLin_DPMColor>("Lin_DPMColor"),
    kernel::Property<&D::GetLin_DPMSymbol, &D::SetLin_DPMSymbol>("Lin_DPMSymbol"),
    kernel::Property<&D::GetAre_ParcelaColor, &D::SetAre_ParcelaColor>("Are_ParcelaColor"),
    kernel::Property<&D::GetKU_KOD, &D::SetKU_KOD>("KU_KOD"),
    kernel::Property<&D::GetCoordinateSystem, &D::SetCoordinateSystem>("CoordinateSystem"),
    kernel::Property<&D::GetGusterberg, &D::SetGusterberg>("Gusterberg"),
    kernel::Property<&D::GetStepan, &D::SetStepan>("Stepan"),
    kernel::Property<&D::GetTrafoRequired, &D::SetTrafoRequired>("TrafoRequired"),
    kernel::Property<&D::GetTrafoFinished, &D::SetTrafoFinished>("TrafoFinished"),
    kernel::Property<&D::GetUserDialog, &D::SetUserDialog>("UserDialog"),
    kernel::Property<&D::GetTest, &D::SetTest>("Test"),
    kernel::Property<&D::GetTXErr, &D::SetTXErr>("TXErr"),
    kernel::Property<&D::GetWithOutDialog, &D::SetWithOutDialog>("WithOutDialog"),
};

/// How often the text loop shows its position and lets the application work.
constexpr int kTextProgressStep = 50;

/// The polyline geometry of a line element; null for anything else.
TPolyLineElement* PolylineOf(TElement* element)
{
    // A null element gives null as well, since `dynamic_cast` of a null pointer is null, so
    // callers may pass the result of a `Get` untested.
    auto* line = dynamic_cast<TGeometryElement*>(element);
    return line ? dynamic_cast<TPolyLineElement*>(line->GetGeometry()) : nullptr;
}

std::string PointText(double x, double y)
{
    return "[" + kernel::FloatToStr(x) + "; " + kernel::FloatToStr(y) + "]";
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCreateParcelModelFromDGN, TTool, kCreateParcelModelFromDGNProperties);

void TCreateParcelModelFromDGN::Destroy()
{
    // The transformation holds the point table as a child too; free it first so the table goes with it once.
    if (TTransformation_Kolinearni2D* trafo = m_trafo.Get())
        FreeElement(trafo);
    TTool::Destroy();
}

// The model has no field of its own: it is the tool's output, read through a type check. An output
// of another type therefore looks the same as none, and callers have to test for null.
Tgis_ParcelModel* TCreateParcelModelFromDGN::GetParcelModel() const
{
    TElement* output = GetOutput();
    return output && output->Is<Tgis_ParcelModel>() ? static_cast<Tgis_ParcelModel*>(output) : nullptr;
}

void TCreateParcelModelFromDGN::SetParcelModel(Tgis_ParcelModel* model)
{
    SetOutput(model);
}

// --- The template ---

void TCreateParcelModelFromDGN::DoIt()
{
    // Both values are left over from a previous run of the same tool; without the reset the text
    // errors would add up and an old error would stop this run at the first test.
    m_txErr = 0;
    SetError(0);
    CheckParameters();
    if (GetError() >= 1)
        return;
    CheckFile();
    if (GetError() >= 1)
        return;
    // The display opens only after both checks have passed, so the early returns above have
    // nothing to close.
    StartProgress("Import Parcel z " + m_fileName, 0, 0);
    // A finished import leaves its display to the end of the tool; a failed one closes it at once, also when a step
    // throws, so that no display of work that is over stays listed.
    try
    {
        SetProgressText("Načítání souboru...");
        LoadFile();
        if (GetError() < 1)
        {
            SetProgressText("Tvorba modelu ...");
            BuildModel();
        }
        // One test serves both steps: after a failed load `BuildModel` was skipped and the load's
        // error is still set, and a step inside `BuildModel` may have set its own.
        if (GetError() >= 1)
        {
            EndProgress();
            return;
        }
        Finish();
    }
    catch (...)
    {
        EndProgress();
        throw;
    }
}

void TCreateParcelModelFromDGN::CheckParameters()
{
    // Covers a missing output and one of the wrong type alike, which is why the message names both
    // cases.
    if (!GetParcelModel())
    {
        SetError(1);
        platform::Notify().ShowError("Model parcel chybí nebo není modelem parcel, operace končí");
        return;
    }
    if (!m_arePar.Get() || !m_linPar.Get())
    {
        SetError(1);
        platform::Notify().ShowError("Povinný parametr ARE_PAR nebo LIN_PAR  chybí, operace končí");
    }
}

void TCreateParcelModelFromDGN::CheckFile()
{
    // Clears the error on its own account. In `DoIt` this hides nothing, because the step is
    // reached only with an error below 1.
    SetError(0);
    // With an `error_code` the query reports trouble through its result instead of throwing, so an
    // unreachable path ends in the same message as a missing file. A directory fails too, since it
    // is not a regular file.
    std::error_code error;
    if (m_fileName.empty() || !std::filesystem::is_regular_file(m_fileName, error))
    {
        platform::Notify().ShowError("Soubor " + m_fileName + " neexistuje, operace končí");
        SetError(1);
    }
}

void TCreateParcelModelFromDGN::LoadFile()
{
    // The previous drawing goes before the new one is read, so after a failed load the tool holds
    // no levels and no ellipse lines rather than those of another file.
    ReplaceLevels(nullptr);
    m_ellipseLines.clear();
    kernel::ElementPtr<TDGNImport> reader = kernel::MakeElement<TDGNImport>();
    reader->SetFileName(m_fileName);
    // The later steps pick texts by casting to `TtmpText`; texts of another type would be passed
    // over without a message.
    reader->SetAsTMPText(true);
    try
    {
        reader->DoIt();
    }
    catch (const std::exception&)
    {
        // The reader goes with what it had built; nothing half-read is kept.
        SetError(1);
        platform::Notify().ShowError("při načítání souboru nastala neznámá katastrofa, operace končí!");
        return;
    }
    if (reader->GetError() != 0)
    {
        // A model of parcels from part of a drawing would lack parcels or their borders without a word.
        SetError(1);
        platform::Notify().ShowError("Výkres " + m_fileName + " se nenačetl celý, model parcel nevznikl.");
        return;
    }
    // Both results are taken over before the local reader goes out of scope. The references point
    // to line elements inside the levels, and `CreateAreas` later recognises those lines by
    // identity.
    m_ellipseLines = reader->GetEllipseLines();
    ReplaceLevels(reader->TakeLevels());
}

void TCreateParcelModelFromDGN::BuildModel()
{
    PrepareLines();
    // With `Test` set the run stops here with the lines and texts prepared but no areas or
    // parcels, and it still counts as successful.
    if (m_test)
        return;
    CreateAreas();
    CreateParcels();
}

void TCreateParcelModelFromDGN::Finish() {}

// --- Preparing the drawing ---

TRectEntity* TCreateParcelModelFromDGN::LevelByName(const std::string& number) const
{
    // The number is used as text, not as a value: "12" looks for "Level 12", while "012" would
    // look for "Level 012".
    TRectEntity* levels = m_levels.Get();
    if (!levels)
        return nullptr;
    return dynamic_cast<TRectEntity*>(levels->FindElementName("Level " + number));
}

void TCreateParcelModelFromDGN::ReplaceLevels(TRectEntity* levels)
{
    // The old entity is freed before the new one is stored, so the argument must not be the entity
    // already held. Pointers to old levels are invalid after this call.
    if (TRectEntity* old = m_levels.Get())
        FreeElement(old);
    m_levels = levels;
    if (levels)
        AddElement(levels);
}

TOwnerEntity& TCreateParcelModelFromDGN::ResetTexts(const std::string& name)
{
    // The old list is freed, so pointers obtained earlier from `GetTexts` must not be used after
    // this call.
    if (TOwnerEntity* old = m_texts.Get())
        FreeElement(old);
    auto* texts = kernel::NewElement<TOwnerEntity>();
    texts->SetName(name);
    AddElement(texts);
    m_texts = texts;
    return *texts;
}

void TCreateParcelModelFromDGN::TakeLevelLines(const std::string& levels, const LineStyle& style, double& maxY)
{
    TEntity* target = m_linPar.Get();
    std::size_t start = 0;
    // Splits the list at its commas. For "3, 7" (length 4) the first pass takes "3" and sets
    // `start` to 2; the second finds no comma, takes " 7", trims it to "7" and sets `start` to 5,
    // which ends the loop. An empty list or a trailing comma gives one pass with an empty item,
    // which is skipped, as is a level the drawing does not have.
    while (start <= levels.size())
    {
        std::size_t comma = levels.find(',', start);
        if (comma == std::string::npos)
            comma = levels.size();
        const std::string item(platform::Trim(std::string_view(levels).substr(start, comma - start), " \t"));
        start = comma + 1;
        TRectEntity* level = item.empty() ? nullptr : LevelByName(item);
        if (!level || !target)
            continue;
        // The index moves on at every pass, so the loop depends on `AddElement` leaving the line
        // in its level; if it took the line out, every second one would be missed.
        for (int i = 0; i < level->ElementsCount(); ++i)
        {
            auto* line = dynamic_cast<TDunelLineElement*>(level->Get(i));
            if (!line)
                continue;
            // The three style values are narrowed to 16 bits, so the properties behind them have
            // to stay within -32768 to 32767.
            line->SetDruh(static_cast<std::int16_t>(style.group));
            line->SetBarva(static_cast<std::int16_t>(style.color));
            line->SetZnacka(static_cast<std::int16_t>(style.symbol));
            // The maximum is carried by reference through both calls in `PrepareLines`, so it
            // covers the parcel and the cadastral levels together.
            if (line->GetMaxY() > maxY)
                maxY = line->GetMaxY();
            target->AddElement(line);
        }
    }
}

void TCreateParcelModelFromDGN::TakeLevelTexts(const std::string& levelName, bool building)
{
    TRectEntity* level = LevelByName(levelName);
    if (!level)
        return;
    for (int i = 0; i < level->ElementsCount(); ++i)
        if (auto* text = dynamic_cast<TtmpText*>(level->Get(i)))
        {
            // The sign is written into the text object itself: "45/2" becomes "-45/2", and the
            // number before the slash is later read as negative. This keeps a building number
            // apart from an equal parcel number, and it means the step may run only once per
            // loaded drawing.
            if (building)
                text->SetText("-" + text->GetText());
            // `ResetTexts` must have run before, as the list is used here without a test for null.
            m_texts.Get()->AddElement(text);
        }
}

void TCreateParcelModelFromDGN::PrepareLines()
{
    SetProgressText("Příprava linií parcel... vrstvy " + m_parcelyLevels);
    kernel::PumpMessages();
    // Starts far below zero, so a drawing without usable lines ends with a negative maximum and
    // asks for no transformation.
    double maxY = -5000000;
    TakeLevelLines(m_parcelyLevels, m_parcela, maxY);
    SetProgressText("Příprava linií katastru... vrstvy " + m_katastrLevels);
    TakeLevelLines(m_katastrLevels, m_katastr, maxY);
    ResetTexts("");
    SetProgressText("Příprava textů ... " + m_textParcelyLevel);
    TakeLevelTexts(m_textParcelyLevel, false);
    SetProgressText("Příprava textů ... " + m_textStavebniLevel);
    TakeLevelTexts(m_textStavebniLevel, true);
    // The first temporary text on this level decides the code and the rest are ignored. A text
    // that is no whole number gives 1; without the level or a text on it, `KU_KOD` keeps the value
    // set from outside.
    if (TRectEntity* level = LevelByName(m_textKatastrLevel); level && level->ElementsCount() > 0)
        for (int i = 0; i < level->ElementsCount(); ++i)
            if (auto* text = dynamic_cast<TtmpText*>(level->Get(i)))
            {
                std::int64_t code = 0;
                m_kuKod = kernel::TryReadWholeNumber(text->GetText(), INT32_MIN, INT32_MAX, code)
                              ? static_cast<std::int32_t>(code)
                              : 1;
                break;
            }
    // Overwrites whatever the property held. One line reaching above zero is enough: tops of
    // -1040000 and 2500 give a maximum of 2500 and so true.
    m_trafoRequired = maxY > 0;
    // The order matters: the script runs after `TrafoRequired` is worked out and before it is
    // read, so a value the script sets is the one `TransformBySheets` obeys. The layer's extent is
    // updated last because the transformation moves its lines.
    RunUserDialog();
    TransformBySheets();
    UpdateLayer(m_linPar.Get());
}

void TCreateParcelModelFromDGN::RunUserDialog()
{
    if (m_userDialog.empty())
        return;
    PostTextMsg(tm_RunScript, m_userDialog);
    kernel::PumpMessages();
    kernel::PumpMessages();
}

void TCreateParcelModelFromDGN::UpdateLayer(TEntity* layer)
{
    // A null layer or one of another type is passed over, so callers need no test of their own.
    if (auto* rect = dynamic_cast<TRectEntity*>(layer))
        rect->Update();
}

// --- The sheet transformation ---

bool TCreateParcelModelFromDGN::SheetTransformation(TMap_SK* sheet)
{
    if (!sheet)
        return false;
    // Neighbouring points mostly share a sheet, so the last fit is reused, including a failed one,
    // which answers false again. The test compares the sheet object and not its corners, so
    // corners changed in the same sheet do not cause a new fit.
    if (sheet == m_lastSheet.Get() && m_trafo.Get())
        return m_trafo.Get()->GetError() < 1;
    // The table and the transformation are made on first use and kept as children of the tool, so
    // later sheets only refill them.
    if (!m_trafoTable.Get())
    {
        auto* table = kernel::NewElement<TTransformationTable>();
        table->SetName("TrafoTable");
        AddElement(table);
        m_trafoTable = table;
    }
    if (!m_trafo.Get())
    {
        auto* trafo = kernel::NewElement<TTransformation_Kolinearni2D>();
        trafo->SetNoProgress(true);
        AddElement(trafo);
        m_trafo = trafo;
    }
    TTransformationTable& table = *m_trafoTable.Get();
    // The table must hold the four corners of this sheet alone; points left from the last one
    // would enter the fit.
    table.FreeAll();
    // Each row pairs a corner in sheet coordinates with the same corner in the model. The rows and
    // the numbered points must keep matching, or the sheet would be fitted twisted. Four pairs
    // give eight equations, just what the eight unknowns of a plane projective transformation
    // need.
    const double corners[4][4] = {
        {sheet->GetMinXSK(), sheet->GetMaxYSK(), sheet->GetX1(), sheet->GetY1()},
        {sheet->GetMaxXSK(), sheet->GetMaxYSK(), sheet->GetX2(), sheet->GetY2()},
        {sheet->GetMaxXSK(), sheet->GetMinYSK(), sheet->GetX3(), sheet->GetY3()},
        {sheet->GetMinXSK(), sheet->GetMinYSK(), sheet->GetX4(), sheet->GetY4()},
    };
    for (const auto& corner : corners)
    {
        auto* point = kernel::NewElement<TIDBod>();
        point->SetzX(corner[0]);
        point->SetzY(corner[1]);
        point->SetcX(corner[2]);
        point->SetcY(corner[3]);
        table.AddElement(point);
    }
    // The table is handed over only when all four corners are in it. The sheet is remembered even
    // if the fit failed, so that its other points do not repeat the work.
    m_trafo.Get()->SetTransformationTable(&table);
    m_lastSheet = sheet;
    return m_trafo.Get()->GetError() < 1;
}

TMap_SK* TCreateParcelModelFromDGN::FittedSheetFor(TMaps_SK& layout, double x, double y, std::string& failure)
{
    TMap_SK* sheet = layout.FindMapForXY_SK(x, y);
    if (!sheet)
    {
        failure = "bod " + PointText(x, y) + " neleží v žádném mapovém listu";
        return nullptr;
    }
    // On success `m_trafo` is left fitted to the returned sheet. The caller has to transform its
    // point before asking for another, since the next call may refit it.
    if (!SheetTransformation(sheet))
    {
        failure = "transformaci listu " + sheet->GetName() + " pro bod " + PointText(x, y) + " nelze určit";
        return nullptr;
    }
    return sheet;
}

void TCreateParcelModelFromDGN::TransformBySheets()
{
    if (!m_trafoRequired)
        return;
    // Only 2 and 3 choose a layout. Another value, or a layout that is not set, leaves the drawing
    // unmoved without a message, even when `TrafoRequired` is true.
    TMaps_SK* layout = m_coordinateSystem == 2 ? m_gusterberg.Get()
                       : m_coordinateSystem == 3 ? m_stepan.Get()
                                                 : nullptr;
    if (!layout)
        return;
    // Every point is computed before any is written, so a failure leaves the drawing as it was read.
    struct Moved
    {
        double x;
        double y;
    };
    // Results lie in the order of the walk: all line vertices first, then the texts. The writing
    // loops below must visit the same elements in the same order. With lines of 5 and 4 vertices
    // and two texts, the indices are 0 to 4, 5 to 8, and 9 and 10.
    std::vector<Moved> moved;
    std::string failure;
    auto transform = [&](double x, double y) {
        if (!FittedSheetFor(*layout, x, y, failure))
            return false;
        long double tx = 0;
        long double ty = 0;
        m_trafo.Get()->Transform2D(tx, ty, x, y);
        moved.push_back({static_cast<double>(tx), static_cast<double>(ty)});
        return true;
    };
    TEntity* lines = m_linPar.Get();
    TOwnerEntity* texts = m_texts.Get();
    // Every loop condition tests this flag, so the walk stops at the first bad point and `failure`
    // describes that one.
    bool ok = true;
    for (int i = 0; ok && lines && i < lines->ElementsCount(); ++i)
        if (TPolyLineElement* polyline = PolylineOf(lines->Get(i)))
            for (int v = 0; ok && v < polyline->GetCoordsCount(); ++v)
                ok = transform(polyline->GetX(v), polyline->GetY(v));
    for (int i = 0; ok && texts && i < texts->ElementsCount(); ++i)
        if (auto* text = dynamic_cast<TtmpText*>(texts->Get(i)))
            ok = transform(text->GetRefX(), text->GetRefY());
    if (!ok)
    {
        // The tool's error is not set: the import goes on and builds areas and parcels from the
        // untransformed coordinates.
        PostTextMsg(tm_Protocol, "Transformace z mapových listů neprovedena: " + failure);
        return;
    }
    std::size_t next = 0;
    for (int i = 0; lines && i < lines->ElementsCount(); ++i)
        if (TPolyLineElement* polyline = PolylineOf(lines->Get(i)))
        {
            for (int v = 0; v < polyline->GetCoordsCount(); ++v, ++next)
            {
                polyline->SetX(v, moved[next].x);
                polyline->SetY(v, moved[next].y);
            }
            // The extent and label values derive from the vertices, so they are renewed once per
            // line after all its vertices are written, and before the element that shows the
            // geometry is updated.
            polyline->RecalculateRect();
            polyline->CalculateLabelProps();
            if (auto* element = dynamic_cast<TRectEntity*>(lines->Get(i)))
                element->ResetAndUpdate();
        }
    for (int i = 0; texts && i < texts->ElementsCount(); ++i)
        if (auto* text = dynamic_cast<TtmpText*>(texts->Get(i)))
        {
            text->SetRefX(moved[next].x);
            text->SetRefY(moved[next].y);
            ++next;
        }
    m_trafoFinished = true;
}

// --- Areas and parcels ---

void TCreateParcelModelFromDGN::CreateAreas()
{
    SetProgressText("Tvorba ploch z liniové kresby ... " + m_parcelyLevels);
    kernel::PumpMessages();
    // Areas of an earlier run are freed first, and the reference is cleared so that a builder
    // without a result leaves `GetAreas` null.
    if (TEntity* old = m_areas.Get())
        FreeElement(old);
    m_areas.Reset();
    // The areas come from the borders without the drawing's ellipses and circles, which stay in the layer.
    TEntity* lines = m_linPar.Get();
    // Stays null when the drawing has no ellipses, and the builder then reads the layer directly.
    // It is declared before the builder so that it outlives it.
    kernel::ElementPtr<TRectEntity> borders;
    if (lines && !m_ellipseLines.empty())
    {
        // A set of addresses makes the test for each line quick. References whose line is gone are
        // left out.
        std::set<const TElement*> ellipses;
        for (const kernel::Ref<TElement>& line : m_ellipseLines)
            if (line.Get())
                ellipses.insert(line.Get());
        borders = kernel::MakeElement<TRectEntity>();
        // Counts only ellipses really found in the layer; those on levels that were not taken do
        // not appear in the message.
        int left = 0;
        for (int i = 0; i < lines->ElementsCount(); ++i)
            if (ellipses.count(lines->Get(i)))
                ++left;
            else
                borders->AddElement(lines->Get(i));
        borders->Update();
        if (left > 0)
            PostTextMsg(tm_Protocol, "Kružnice a elipsy na vrstvách hranic (" + std::to_string(left) +
                                         ") zůstávají jen v kresbě, plochy parcel z nich nevznikají");
    }
    kernel::ElementPtr<TAreasFromClearLines> builder = kernel::MakeElement<TAreasFromClearLines>();
    builder->SetNoProgress(true);
    builder->SetInput(borders ? static_cast<TEntity*>(borders.get()) : lines);
    builder->DoIt();
    if (auto* areas = dynamic_cast<TEntity*>(builder->GetOutput()))
    {
        // The areas become a child of the tool before the local builder is released, as
        // `CreateParcels` still needs them.
        AddElement(areas);
        m_areas = areas;
    }
}

void TCreateParcelModelFromDGN::CreateParcels()
{
    const std::string title = "Tvorba parcel z ploch a textů ";
    SetProgressText(title);
    kernel::PumpMessages();
    Tgis_ParcelModel* model = GetParcelModel();
    TOwnerEntity* texts = m_texts.Get();
    if (!model || !texts)
        return;
    kernel::ElementPtr<TRectEntityQTree> tree = kernel::MakeElement<TRectEntityQTree>();
    tree->SetName("Areas QT");
    SetProgressText(title + "... pracovní struktura");
    if (TEntity* areas = m_areas.Get())
    {
        kernel::ElementPtr<TAddEntityToQTree> filler = kernel::MakeElement<TAddEntityToQTree>();
        filler->SetNoProgress(true);
        filler->SetInput(areas);
        filler->SetOutput(tree.get());
        filler->DoIt();
    }
    SetMaxProgress(texts->ElementsCount());
    SetProgress(0);
    SetProgressText(title + "... přenos atributů z textů");
    // Zero stands for no code, whether it was never set or read from the text, and is replaced by
    // 1 before the cadastral area is created.
    if (m_kuKod == 0)
        m_kuKod = 1;
    // Both containers are set up before the first parcel, because `CreateParcel` passes only the
    // parcel's numbers and names neither of them.
    model->FindOrCreateKatastr(m_kuKod);
    model->FindOrCreateSkupinaParcel(1);
    kernel::ElementPtr<TFindRectEntityInQTreeByXY> search = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
    search->SetNoProgress(true);
    search->SetInput(tree.get());
    // Pumping messages in the loop can run other code that frees the list. From here on the list
    // is reached only through this reference, which is tested again after each pump.
    kernel::Ref<TOwnerEntity> held(texts);
    // The labels each area received, in order, with the place of the first: a second label means division lines
    // that end on another line without a node, and two parcels sharing one area.
    struct Labels
    {
        double x = 0;
        double y = 0;
        std::vector<std::string> numbers;
    };
    // The vector keeps areas in the order their first label came, while the map only gives the
    // position in it. Walking the map instead would order the protocol by address, which differs
    // between runs.
    std::vector<std::pair<TAreaElement*, Labels>> labelled;
    // The labels in no area: a border that does not close (a line ending on another without a node) leaves its
    // parcel without an area, and the label must say so where the user looks.
    std::vector<Labels> outside;
    std::map<TAreaElement*, std::size_t> labelledIndex;
    for (int i = 0; held.Get() && i < held.Get()->ElementsCount(); ++i)
    {
        if (i % kTextProgressStep == 0)
        {
            SetProgress(i);
            kernel::PumpMessages();
            // Handled messages may have removed or shortened the list, so the index is checked
            // again before it is used.
            if (!held.Get() || i >= held.Get()->ElementsCount())
                break;
        }
        auto* text = dynamic_cast<TtmpText*>(held.Get()->Get(i));
        if (!text)
            continue;
        // Clears the last hit; otherwise a text outside all areas could be given the area of the
        // text before it.
        search->SetOutput(nullptr);
        search->SetX(text->GetCenterX());
        search->SetY(text->GetCenterY());
        search->DoIt();
        TElement* found = search->GetOutput();
        if (!found)
        {
            // Counts only texts with nothing at their centre. A hit that is not an area is skipped
            // below without being counted or reported.
            ++m_txErr;
            outside.push_back({text->GetCenterX(), text->GetCenterY(),
                               {std::string(platform::Trim(text->GetText(), " \t"))}});
            continue;
        }
        auto* area = dynamic_cast<TAreaElement*>(found);
        if (!area)
            continue;
        // The current size is the index a new area will get, and it is stored only if the area is
        // not yet known. Labels in areas A, B, A give 0, 1 and again 0, so A collects two numbers.
        const auto [entry, first] = labelledIndex.try_emplace(area, labelled.size());
        if (first)
            labelled.push_back({area, Labels{text->GetCenterX(), text->GetCenterY(), {}}});
        labelled[entry->second].second.numbers.push_back(std::string(platform::Trim(text->GetText(), " \t")));
        // A further label in the same area moves this reference point, so the last one wins,
        // whereas the place kept for the protocol is that of the first.
        area->SetAbsRefX(text->GetCenterX());
        area->SetAbsRefY(text->GetCenterY());
        const std::string& whole = text->GetText();
        // "123/4" gives 123 and 4. Without a slash `find` returns `npos`, `substr` takes the whole
        // text, and "57" gives 57 and 0. A half that cannot be read counts as 0, and the parcel is
        // still made.
        const std::size_t slash = whole.find('/');
        const std::string head(platform::Trim(std::string_view(whole).substr(0, slash), " \t"));
        std::int64_t parcis = 0;
        std::int64_t parpod = 0;
        if (!kernel::TryReadWholeNumber(head, INT32_MIN, INT32_MAX, parcis))
            parcis = 0;
        if (slash != std::string::npos &&
            !kernel::TryReadWholeNumber(platform::Trim(std::string_view(whole).substr(slash + 1), " \t"), INT32_MIN,
                                        INT32_MAX, parpod))
            parpod = 0;
        CreateParcel(text, static_cast<std::int32_t>(parcis), static_cast<std::int32_t>(parpod), area);
    }
    int shared = 0;
    // Only areas with two or more labels are reported, and `shared` counts areas rather than
    // labels: one area holding 12, 15 and 18 adds 1.
    for (const auto& [area, labels] : labelled)
    {
        if (labels.numbers.size() < 2)
            continue;
        ++shared;
        std::string numbers;
        for (const std::string& number : labels.numbers)
            numbers += (numbers.empty() ? "" : ", ") + number;
        PostTextMsg(tm_Protocol, "Více čísel parcel v jedné ploše (" + numbers + ") u bodu " +
                                     kernel::FloatToStr(labels.x) + ", " + kernel::FloatToStr(labels.y));
    }
    // Each entry was stored with exactly one number, so `front` is always valid here.
    for (const Labels& label : outside)
        PostTextMsg(tm_Protocol, "Číslo parcely " + label.numbers.front() + " u bodu " + kernel::FloatToStr(label.x) +
                                     ", " + kernel::FloatToStr(label.y) + " neleží v žádné ploše");
    std::string warning;
    if (shared > 0)
        warning = "V " + std::to_string(shared) + (shared == 1 ? " ploše leží" : " plochách leží") +
                  " víc čísel parcel, parcely tam sdílejí jednu plochu (dělicí linie asi končí na jiné linii bez "
                  "uzlu).";
    // Czech has three forms here: one for 1, one for 2 to 4 and one from 5 up. The test for less
    // than 5 is reached only after 0 and 1 are dealt with, so 3 takes the middle form.
    if (const std::size_t count = outside.size(); count > 0)
        warning += (warning.empty() ? "" : " ") + std::to_string(count) +
                   (count == 1 ? " číslo parcely neleží" : count < 5 ? " čísla parcel neleží" : " čísel parcel neleží") +
                   " v žádné ploše (hranice se tam asi neuzavírá), parcela z " + (count == 1 ? "něj" : "nich") +
                   " nevznikla.";
    if (!warning.empty())
        platform::Notify().ShowWarning(warning + " Plochy a čísla jsou v protokolu.");
    UpdateLayer(m_arePar.Get());
    // The model is fetched anew because messages handled in the loop may have changed the tool's
    // output.
    if (Tgis_ParcelModel* filled = GetParcelModel())
        filled->SetUpdateAll(true);
}

void TCreateParcelModelFromDGN::CreateParcel(TtmpText* text, std::int32_t parcis, std::int32_t parpod,
                                             TAreaElement* area)
{
    Tgis_ParcelModel* model = GetParcelModel();
    if (!model || !area)
        return;
    // A number met before returns the existing parcel, so two areas labelled "12" lead to one
    // parcel number with a new part for each label.
    Tgis_Parcela* parcel = model->FindOrCreateParcela(parcis, parpod, 0);
    if (!parcel)
        return;
    parcel->SetBarva(m_areParcelaColor);
    parcel->SetZnacka(1);
    // The call is given no parcel, so only its place right after `FindOrCreateParcela` relates the
    // two; keep other parcel lookups from coming between them.
    Tgis_ParcelaCast* part = model->NewParCast();
    if (!part)
        return;
    part->SetBarva(m_areParcelaColor);
    part->SetZnacka(1);
    part->AddGeometry(area);
    // The ownership test keeps the part from being listed twice in the layer if it already belongs
    // there.
    if (TEntity* layer = m_arePar.Get(); layer && !part->IsMyOwner(layer))
        layer->AddElement(part);
}
