/*
 * Draws a model by handing each element to the interpret that serves its class and, where that
 * interpret allows, going into the element. ReportingEnd wraps a redraw to tell the owners when it
 * ends, and DrawOnce walks either straight onto the device or once per tile. Reset prepares the
 * script's interprets before a walk and Close closes those prepared; in between, WalkOne chooses
 * the interpret and EnterContainer adds the rules of layers.
 */
#include "outside/interpret/TUniversalInterpret.h"

#include "device/TDevice.h"
#include "device/TTileDevice.h"
#include "device/TileBitmap.h"
#include "kernel/PropInfo.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraMessage.h"
#include "outside/interpret/TInterpretLayer.h"
#include "outside/interpret/TInterpretScript.h"

namespace {

constexpr kernel::PropInfo kUniversalInterpretProperties[] = {
    kernel::Property<&TUniversalInterpret::GetTile, &TUniversalInterpret::SetTile>("Tile"),
    kernel::Property<&TUniversalInterpret::GetTilePart, &TUniversalInterpret::SetTilePart>("TilePart"),
};

/// A layer's interpret serves the layer's elements for as long as the layer is walked.
class LayerScope
{
public:
    // A layer without an interpret pushes nothing, so the interpret of the layer around it stays
    // last and keeps serving.
    LayerScope(std::vector<TInterpret*>& stack, TInterpret* interpret) : m_stack(interpret ? &stack : nullptr)
    {
        if (m_stack)
            m_stack->push_back(interpret);
    }
    ~LayerScope()
    {
        if (m_stack)
            m_stack->pop_back();
    }
    LayerScope(const LayerScope&) = delete;
    LayerScope& operator=(const LayerScope&) = delete;

private:
    std::vector<TInterpret*>* m_stack;
};

/// A transparent layer is drawn between TransparencyBegin and TransparencyEnd, which runs also when drawing raises.
class TransparencyScope
{
public:
    // Only 1 to 99 percent keeps the device: 40 begins a transparent drawing, while 0 and 100
    // leave m_device null and begin none.
    TransparencyScope(TDevice* device, std::int32_t percent) : m_device(percent > 0 && percent < 100 ? device : nullptr)
    {
        if (m_device)
            m_device->TransparencyBegin(percent);
    }
    ~TransparencyScope() noexcept(false)
    {
        if (m_device && !std::uncaught_exceptions())
            m_device->TransparencyEnd();
    }
    TransparencyScope(const TransparencyScope&) = delete;
    TransparencyScope& operator=(const TransparencyScope&) = delete;

private:
    TDevice* m_device;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TUniversalInterpret, TInterpret, kUniversalInterpretProperties);

void TUniversalInterpret::Destroy()
{
    m_script.reset();
    m_retiredScripts.clear();
    TInterpret::Destroy();
}

void TUniversalInterpret::SetScript(TInterpretScript* script)
{
    // Setting the same script again during a drawing would otherwise put it in the retired list
    // and in m_script at once, with two owners.
    if (script == m_script.get())
        return;
    // Its interprets may be drawing right now: the old script lives until the drawing ends.
    if (m_script && GetBusy())
        m_retiredScripts.push_back(std::move(m_script));
    m_script.reset(script);
}

// --- A drawing run ---

void TUniversalInterpret::Reset(TDevice* device)
{
    TInterpret::Reset(device);
    m_prepared.clear();
    m_preparedOrder.clear();
    if (!m_script)
        return;
    for (int i = 0; i < m_script->ElementsCount(); ++i)
        if (auto* interpret = dynamic_cast<TInterpret*>(m_script->Get(i)))
            Prepare(interpret);
}

void TUniversalInterpret::Prepare(TInterpret* interpret)
{
    // An interpret shared by several layers, or by a layer and the script, is reset the first time
    // and skipped afterwards until the next Reset.
    if (!m_prepared.insert(interpret).second)
        return;
    m_preparedOrder.emplace_back(interpret);
    interpret->Reset(GetDevice());
}

void TUniversalInterpret::Close()
{
    // The list is emptied before anything is closed, so a second Close finds no prepared
    // interprets left. The references let interprets freed during the drawing be passed over.
    std::vector<kernel::Ref<TInterpret>> prepared;
    prepared.swap(m_preparedOrder);
    m_prepared.clear();
    for (const kernel::Ref<TInterpret>& interpret : prepared)
        if (TInterpret* alive = interpret.Get())
            alive->Close();
    TInterpret::Close();
    if (!GetBusy())
        m_retiredScripts.clear();
}

void TUniversalInterpret::WalkOne(TElement* element)
{
    // A break is looked at before each child (GoInside): every element of a drawing passes here.
    const kernel::ElementClass& cls = ClassOf(*element);
    TInterpret* server = nullptr;
    // Only the innermost layer's interpret is asked; a class it refuses goes to the script, not to
    // the interprets of outer layers.
    if (!m_layerInterprets.empty() && m_layerInterprets.back()->IsItsClass(cls))
        server = m_layerInterprets.back();
    else
    {
        if (!m_script)
            return;
        // The reference points into a slot that lookups of the children may overwrite, so the
        // interpret is copied out before the element is walked.
        const TInterpretScript::Served& served = m_script->Lookup(cls);
        if (!served.row)
            return;
        server = served.interpret;
        if (!server)
        {
            EnterContainer(element);
            return;
        }
    }
    // Drawing and entering are decided apart: an ancestor's row can name an interpret that refuses
    // this class, yet the children may still be walked.
    if (server->IsItsClass(cls))
        server->Walk(element, this);
    if (server->CanUniGoInside(element) && QGoInside(element))
        GoInside(element);
}

void TUniversalInterpret::EnterContainer(TElement* element)
{
    if (!QGoInside(element))
        return;
    auto* layer = dynamic_cast<TInterpretLayer*>(element);
    if (!layer)
    {
        GoInside(element);
        return;
    }
    if (layer->GetSwitchedOff())
        return;
    TInterpret* own = layer->GetInterpret();
    // Reset does not reach this interpret unless the script holds it too, so it is prepared on
    // meeting the layer; Close then finds it in m_preparedOrder.
    if (own)
        Prepare(own);
    TransparencyScope transparency(GetDevice(), layer->GetTransparency());
    LayerScope scope(m_layerInterprets, own);
    GoInside(layer);
}

// --- Redraws ---

template <class Draw> void TUniversalInterpret::ReportingEnd(Draw draw)
{
    // A draw that raises is reported as ended and the exception passed on; one that returns false
    // posts nothing.
    bool handled = false;
    try
    {
        handled = draw();
    }
    catch (...)
    {
        m_retiredScripts.clear();
        PostMsgToOwners(tm_Done);
        throw;
    }
    m_retiredScripts.clear();
    if (handled)
        PostMsgToOwners(tm_Done);
}

void TUniversalInterpret::On_tm_ReView(TMevraMessage*& msg, bool& handled)
{
    // While a part is drawn the redraw only waits for it: the part's own end is reported once, after the whole.
    if (DrawsAPart())
    {
        TInterpret::On_tm_ReView(msg, handled);
        return;
    }
    ReportingEnd([&] {
        // A fresh flag shows whether this redraw drew; `handled` may arrive true already and would
        // then report a drawing that never ran.
        bool drawn = false;
        TInterpret::On_tm_ReView(msg, drawn);
        handled = handled || drawn;
        return drawn;
    });
}

void TUniversalInterpret::On_tm_ReViewByElement(TMevraMessage*& msg, bool& handled)
{
    ReportingEnd([&] {
        bool drawn = false;
        TInterpret::On_tm_ReViewByElement(msg, drawn);
        handled = handled || drawn;
        return drawn;
    });
}

void TUniversalInterpret::DrawOnce(TElement* start)
{
    // Tiles start from cleared tiles: a drawing over the picture goes straight to the device.
    if ((m_tile || m_tilePart) && GetDevice() && !KeepsPicture())
        DrawInTiles(start);
    else
        TInterpret::DrawOnce(start);
}

void TUniversalInterpret::DrawInTiles(TElement* start)
{
    TDevice* target = GetDevice();
    kernel::ElementPtr<TTileDevice> tiles;
    if (m_tilePart)
    {
        auto grid = kernel::MakeElement<TTransparentTileDevice>();
        grid->SetFrameElement(start);
        tiles = std::move(grid);
    }
    else
        tiles = kernel::MakeElement<TTileDevice>();
    kernel::Ref<TDevice> targetRef(target);
    tiles->SetDevice(target);
    try
    {
        while (!tiles->GetLastTile() && !IsBroken())
        {
            // The tile device is reset first, since interprets such as TRectInterpret read the
            // visible rectangle from it in their own Reset. They are closed before the tile is,
            // and NextTile comes last.
            tiles->Reset();
            Reset(tiles.get());
            try
            {
                WalkFrom(start);
            }
            catch (...)
            {
                Close();
                throw;
            }
            Close();
            tiles->Close();
            tiles->NextTile();
        }
    }
    catch (...)
    {
        SetDevice(targetRef.Get());
        throw;
    }
    // The tiles are gone with this drawing: the interpret draws on its own device again.
    SetDevice(targetRef.Get());
    if (TDevice* still = targetRef.Get())
        still->Close();
}
