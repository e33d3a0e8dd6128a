#pragma once

#include "graphics/GeometryTypes.h"

#include <cstdint>
#include <functional>
#include <string>

class TDevice;
class TDeviceTool;
class TElement;
class TEntity;
class TInterpret;
class TInterpretScript;
class TPageProjection;
class TRectEntity;
class TTechnology;
class TTool;

/** What the two image windows (the graphic window and the standard image window) share. */
namespace shell {

/// The name of the entity an image window wraps its input in.
inline constexpr const char* kEnvelopeName = "Obálka";

/// The window messages the image windows post to themselves and to the main tool, besides the shared codes of
/// kernel/TMevraMessage.h.
enum GraphicWindowCode : int
{
    kOpenImage = 24,
    kSaveImage = 25,
    kPrint = 43,
    kSetScale = 48,
    kViewAll = 49,
    kQuickView = 53,
};

/// The keys the image windows answer.
enum GraphicWindowKey : std::uint16_t
{
    kKeyEscape = 27,
    kKeyF5 = 116,
    kKeyF6 = 117,
    kKeyF7 = 118,
};
/// The Ctrl bit of the shift state.
inline constexpr std::uint8_t kShiftCtrl = 1u << 2;

/// A new rectangle entity "Obálka" holding `element` and grown to its extent, added to `owner`'s children.
TRectEntity* WrapInEnvelope(TElement* element, TEntity& owner);

/// Fits the device's view to `element`: a rectangle entity's extent or a coordinate's region on the device's
/// page; any other element leaves the view. Errors of the device, page or projection are swallowed.
void FitViewTo(TDevice* device, TElement* element);

/// How a view is fitted to an extent.
enum class ViewFit
{
    /// The extent fills the view.
    Whole,
    /// The view moves only when part of the extent lies outside it: at its own scale, centred on the extent, when
    /// the extent fits in nine tenths of it, else at the scale that holds the extent with a twentieth of its size
    /// on each side. A user who chose a scale keeps it while what he is shown fits.
    WhenOutside,
};

/// Fits the device's view to a model extent; answers whether the view changed. Errors of the device, page or
/// projection leave the view as it was; so do, when only an extent outside is to be shown, a projection that is not
/// valid and an extent whose corners are the wrong way round.
bool FitViewTo(TDevice* device, const TDoubleRect& extent, ViewFit how);

/// Posts `code` from `tool` to itself.
void PostToSelf(TElement& tool, int code, TElement* data = nullptr, bool killData = false);
/// Posts 56 (the view changed) from `tool` to itself with the device's projection.
void PostProjectionChanged(TDeviceTool& tool);
/// Posts 3 to the main tool with the window as Data: the window has drawn.
void PostDoneToMainTool(TElement& window);

/// The device's pen: copy mode, or `mode` with that colour and width.
void SetCopyPen(TDevice* device);
void SetPen(TDevice* device, int mode, std::int32_t color, std::int32_t width);

/// The colour of the device's page; 0 when it cannot be read.
std::int32_t ReadPageColor(TDevice* device);
/// Errors are swallowed.
void WritePageColor(TDevice* device, std::int32_t color);

/// The script of a universal interpret; none for another interpret.
TInterpretScript* ScriptOf(TInterpret* interpret);
/// Gives a universal interpret the script when `value` is one; anything else changes nothing.
void GiveScript(TInterpret* interpret, TElement* value);

/// The technology's tool of that name, searched through its tools and their own tools; none when none.
TTool* FindToolNamed(TTechnology& technology, const std::string& name);
/// The scale factor of a zoom: "IN" 1/1.5, "OUT" 1.5 (any case); 0 for any other text.
double ZoomFactor(const std::string& direction);
/// Moves the view's centre by three quarters of its height ("UP", "DOWN") or width ("LEFT", "RIGHT"), any case;
/// false, and nothing moved, for another text. Errors of the projection are swallowed.
bool ShiftProjection(TPageProjection* projection, const std::string& direction);
/// The view := the rectangle of a rectangle entity; false, and nothing changed, for another element.
bool ViewToRectangleOf(TPageProjection* projection, TElement* element);
/// Draws the element highlighted on top of the picture, then `refresh` shows it and the queue is pumped.
void DrawHighlighted(TDevice* device, TElement* element, const std::function<void()>& refresh);
/// Posts a redraw (34) from `tool` to itself with the element as data. With `freeAfter` the message frees the
/// element, but only one that nothing owns (a temporary one): a layer or a model's element handed here by a
/// script would otherwise be freed under its owners and crash the program later.
void PostElementReView(TElement& tool, TElement* element, bool freeAfter);

/// The first such tool of the class registered under that name; none for an unregistered name.
TTool* FindToolOfClass(TTechnology& technology, const std::string& className);

} // namespace shell
