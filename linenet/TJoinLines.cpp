#include "linenet/TJoinLines.h"

#include "kernel/ErrorSentence.h"
#include "kernel/LoadingScope.h"
#include "kernel/MessagePump.h"
#include "linenet/AlreadyJoined.h"
#include "linenet/TCreateLinesAbscEntity.h"
#include "linenet/TLinComparator.h"
#include "linenet/TLinesAbscEntity.h"
#include "linenet/TProchazecObjektu.h"
#include "linenet/TQTreeTopLin.h"
#include "linenet/TSaveChangedLines.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

constexpr kernel::PropInfo kJoinLinesProperties[] = {
    kernel::Property<&TJoinLines::GetSnapDistance, &TJoinLines::SetSnapDistance>("SnapDistance"),
    kernel::Property<&TJoinLines::GetMinLength, &TJoinLines::SetMinLength>("MinLength"),
    kernel::Property<&TJoinLines::GetOnlyEnds, &TJoinLines::SetOnlyEnds>("OnlyEnds"),
    kernel::Property<&TJoinLines::GetSelfTest, &TJoinLines::SetSelfTest>("SelfTest"),
    kernel::Property<&TJoinLines::GetPrepocitavatPopBodyLinii, &TJoinLines::SetPrepocitavatPopBodyLinii>(
        "PrepocitavatPopBodyLinii"),
    kernel::Property<&TJoinLines::GetCompareOnlyDifferentSource, &TJoinLines::SetCompareOnlyDifferentSource>(
        "CompareOnlyDifferentSource"),
    kernel::Property<&TJoinLines::GetMaxOutputAbscLength, &TJoinLines::SetMaxOutputAbscLength>("MaxOutputAbscLength"),
    kernel::Property<&TJoinLines::GetRoundKoef, &TJoinLines::SetRoundKoef>("RoundKoef"),
    kernel::Property<&TJoinLines::GetDivideOutputLines, &TJoinLines::SetDivideOutputLines>("DivideOutputLines"),
    kernel::Property<&TJoinLines::GetProtocol, &TJoinLines::SetProtocol>("Protocol"),
    kernel::Property<&TJoinLines::GetUseProtocol, &TJoinLines::SetUseProtocol>("UseProtocol"),
    kernel::Property<&TJoinLines::GetProtocoledLine, &TJoinLines::SetProtocoledLine>("ProtocoledLine"),
    kernel::Property<&TJoinLines::GetFixedLines, &TJoinLines::SetFixedLines>("FixedLines"),
};

/// Layers of more lines than this show progress.
constexpr int kProgressAbove = 100;
/// The queue is pumped once per so many lines.
constexpr int kPumpEvery = 128;
/// Lines of more vertices than this show their size in the progress text.
constexpr int kPlainTextUpTo = 100;

std::string ProgressText(int position, const TPolyLineElement& line)
{
    std::string text = "Lin " + std::to_string(position);
    const int count = line.GetCoordsCount();
    if (count <= kPlainTextUpTo)
        return text;
    char size[64];
    std::snprintf(size, sizeof size, " crds: %3d: %6.2f m", count, line.GetLength());
    return text + size;
}

/// A line the saver could not save: its box has been shown, the run only ends.
struct LineNotSaved : std::exception
{
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TJoinLines, TTool, kJoinLinesProperties);

void TJoinLines::SetProtocol(const std::string& name)
{
    m_protocol = name;
    // A project file or a model script must not be able to empty any file it names.
    m_protocolPending = kernel::IsLoadingModel();
    if (!m_protocolPending)
        EmptyProtocol();
}

void TJoinLines::EmptyProtocol()
{
    if (m_protocol.empty())
        return;
    if (std::FILE* file = std::fopen(m_protocol.c_str(), "wb"))
        std::fclose(file);
}

TQTreeTopLin* TJoinLines::NewLineTree(const TRectEntity& input)
{
    double x1 = input.GetMinX(), y1 = input.GetMinY(), x2 = input.GetMaxX(), y2 = input.GetMaxY();
    TEntity* fixed = m_fixedLines.Get();
    // The root covers the fixed lines as well: a fixed line outside the layer would otherwise be filed nowhere.
    if (fixed)
        for (int i = 0; i < fixed->ElementsCount(); ++i)
            if (TElement* child = fixed->Get(i); linenet::IsPolyLine(child))
                if (const auto* line = static_cast<const TPolyLineElement*>(child); line->GetIsValid())
                {
                    x1 = std::min(x1, line->GetMinX());
                    y1 = std::min(y1, line->GetMinY());
                    x2 = std::max(x2, line->GetMaxX());
                    y2 = std::max(y2, line->GetMaxY());
                }
    auto tree = kernel::MakeElement<TQTreeTopLin>();
    if (x1 <= x2 && y1 <= y2)
        tree->SetForRectangle(x1, y1, x2, y2);
    if (fixed)
        for (int i = 0; i < fixed->ElementsCount(); ++i)
            if (TElement* child = fixed->Get(i); linenet::IsPolyLine(child))
            {
                static_cast<TPolyLineElement*>(child)->SetIsDone(true);
                tree->Add(child);
            }
    return tree.release();
}

void TJoinLines::DoIt()
{
    TElement* element = GetInput();
    if (!element || !element->Is<TRectEntity>())
        return;
    auto* input = static_cast<TRectEntity*>(element);
    SetError(0);
    kernel::ElementPtr<TQTreeTopLin> tree;
    try
    {
        auto marker = kernel::MakeElement<TOznacLinie>();
        marker->SetInput(input);
        marker->DoIt();
        tree.reset(NewLineTree(*input));
        m_tree = tree.get();
        m_untestedLines = 0;
        m_testPause = 0;
        if (m_useProtocol && m_protocolPending)
        {
            EmptyProtocol();
            m_protocolPending = false;
        }
        const int count = input->ElementsCount();
        if (count > kProgressAbove)
            StartProgress("Spojování linií", 0, count - 1);
        int sincePump = 0;
        bool first = true;
        for (int p = count - 1; p >= 0; --p)
        {
            TElement* child = p < input->ElementsCount() ? input->Get(p) : nullptr;
            if (!linenet::IsPolyLine(child))
                continue;
            auto* line = static_cast<TPolyLineElement*>(child);
            // The display changes only when the queue is pumped: the line is shown when a pump follows, when it
            // is the first, and when it is long (its own passes pump while it is compared), not every line.
            if (GetInProgress() && (first || sincePump + 1 == kPumpEvery || line->GetCoordsCount() > kPlainTextUpTo))
            {
                SetProgressText(ProgressText(p, *line));
                SetProgress(count - 1 - p);
            }
            first = false;
            if (++sincePump == kPumpEvery)
            {
                sincePump = 0;
                const kernel::Alive lineAlive(line);
                kernel::PumpMessages();
                if (!lineAlive)
                    continue;
            }
            if (!line->GetIsDone())
                Process(line);
        }
        SetProgressText("OK.");
        m_tree = nullptr;
        SetOutput(tree.release());
    }
    catch (const LineNotSaved&)
    {
        m_tree = nullptr;
        SetError(1);
    }
    catch (const std::exception& error)
    {
        // The lines saved so far stay changed: the caller must not take the layer for joined.
        m_tree = nullptr;
        SetError(1);
        platform::Notify().ShowError(kernel::SayError(error));
    }
}

bool TJoinLines::SkipsThePasses(TPolyLineElement& line)
{
    // Most lines of a digitised layer already meet their neighbours only at shared ends: the passes would change
    // nothing, and the filing the saving step ends with is all there is to do. A layer of near misses fails the
    // test line after line, so after each failure the test rests for twice as many lines as the last time (up to
    // kLongestTestPause) and such a layer pays little for it; a success makes it ask every line again.
    constexpr int kLongestTestPause = 15;
    if (m_maxOutputAbscLength > 0 || m_useProtocol)
        return false;
    if (m_untestedLines > 0)
    {
        --m_untestedLines;
        return false;
    }
    if (linenet::AlreadyJoined(line, *m_tree, m_snapDistance))
    {
        m_testPause = 0;
        return true;
    }
    m_testPause = std::min(2 * m_testPause + 1, kLongestTestPause);
    m_untestedLines = m_testPause;
    return false;
}

void TJoinLines::Process(TPolyLineElement* line)
{
    if (!line || !m_tree || !(line->GetLength() > m_minLength))
        return;
    line->SetIsDone(true);
    if (SkipsThePasses(*line))
    {
        m_tree->Add(line);
        return;
    }
    kernel::ElementPtr<TLinesAbscEntity> list;
    {
        auto comparator = kernel::MakeElement<TLinComparator>();
        comparator->SetInput(line);
        comparator->SetQTree(m_tree);
        comparator->SetSnapDistance(m_snapDistance);
        comparator->SetOnlyEnds(m_onlyEnds);
        comparator->SetSelfTest(m_selfTest);
        comparator->SetCompareOnlyDifferentSource(m_compareOnlyDifferentSource);
        comparator->SetProtocol(m_protocol);
        comparator->SetUseProtocol(m_useProtocol);
        comparator->SetProtocoledLine(m_protocoledLine);
        // The register is read only to tell sources apart; finding it costs a search of the line's owners.
        if (m_compareOnlyDifferentSource)
            comparator->SetRefContainer(linenet::ObjectRegisterOf(*line));
        comparator->DoIt();
        // The line would be left out of the joined layer and out of the tree the later lines are joined to.
        if (comparator->GetError() != 0)
            throw platform::Exception(comparator->GetFailure());
        TElement* output = comparator->GetOutput();
        if (output && output->Is<TLinesAbscEntity>())
            list.reset(static_cast<TLinesAbscEntity*>(output));
    }
    if (!list || list->ElementsCount() == 0 || list->GetLine(0) != line)
        return;
    if (m_maxOutputAbscLength > 0)
    {
        auto divide = kernel::MakeElement<TDivideAbscs>();
        divide->SetInput(list.get());
        divide->SetMaxOutputAbscLength(m_maxOutputAbscLength);
        divide->SetRoundKoef(m_roundKoef);
        divide->SetDivideLines(m_divideOutputLines);
        divide->DoIt();
    }
    auto save = kernel::MakeElement<TSaveChangedLines>();
    save->SetInput(list.get());
    save->SetQTree(m_tree);
    save->SetMinLength(m_minLength);
    save->SetSetLinesLabelPoint(m_prepocitavatPopBodyLinii);
    save->SetProtocol(m_protocol);
    save->SetUseProtocol(m_useProtocol);
    save->SetProtocoledLine(m_protocoledLine);
    save->DoIt();
    // The saver has said which line failed; the run ends here rather than join the rest around a lost line.
    if (save->GetError() != 0)
        throw LineNotSaved();
}
