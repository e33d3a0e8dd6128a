#pragma once

#include "device/TDevice.h"
#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "outside/interpret/TInterpret.h"

#include <cstdint>
#include <string>


/**
 * Thins the polylines of the Input layer (the lines of its Dunel line objects, and bare polylines) in place: walking
 * back from the end, the vertices that lie within `Tolerance` of the straight line between the kept ones go; the
 * first and last vertex always stay. `Tolerance` not above 0 means 0.001. Areas that share a thinned line follow
 * it; the line, and each area that owns it, recompute their extent (and the line its label point), so trees, picking
 * and re-checks see the thinned shape.
 */
class TGeneralizeLines : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TGeneralizeLines)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }

    /// The smallest tolerance: what a tolerance of 0 or below stands for.
    static constexpr double kSmallestTolerance = 0.001;

private:
    double m_tolerance = 0;
    std::string m_comment;
};

/**
 * Turns the line symbol of each Dunel line object of the Input (`Symbol` above 0) into a Dunel point object at the
 * line's reference point: its symbol (`Znacka`) is the line's symbol, its colour the line's, its kind `Group`, and
 * it points across the line (the line's angle + π/2). The points go to the given Output, or to a new point
 * collection that the tool keeps as its child.
 */
class TExtractSymbolsFromLines : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TExtractSymbolsFromLines)

    void DoIt() override;

    std::int32_t GetGroup() const { return m_group; }
    void SetGroup(std::int32_t group) { m_group = group; }

private:
    std::int32_t m_group = 0;
};

/**
 * Draws the map objects of the Input through an interpret onto a device that turns every stroke into a polyline,
 * and answers the strokes as plain Dunel line objects (kind 1, colour 13, no symbol): symbols, patterned lines and
 * texts become simple lines. The interpret is the registered class `InterpretName`, or the universal interpret with
 * the default script when no name is given; both draw everything, visible in a window or not. The target `Device`
 * supplies the page and projection the drawing measures with.
 *
 * The line objects go to the given Output, or to a new collection that the tool keeps as its child. Error 1: no
 * `Device`, the Input or the Output is no entity; a name that is no interpret ends the run with Error 0 and
 * nothing made. Progress moves once per 1 % of the objects (at least every 50th, at most every object).
 */
class TCopyAsSimpleLines : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCopyAsSimpleLines)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    TDevice* GetDevice() const { return m_device.Get(); }
    void SetDevice(TDevice* device) { m_device = device; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    const std::string& GetInterpretName() const { return m_interpretName; }
    void SetInterpretName(const std::string& name) { m_interpretName = name; }

    /// The kind, colour and symbol every created line object gets.
    static constexpr std::int32_t kDruh = 1;
    static constexpr std::int32_t kBarva = 13;
    static constexpr std::int32_t kZnacka = 0;

private:
    /// The interpret of this run as the tool's child (the previous one freed); null when the name is no interpret.
    TInterpret* NewInterpret();

    kernel::Ref<TDevice> m_device;
    std::string m_comment;
    std::string m_interpretName;
    kernel::Ref<TInterpret> m_interpret;
};
