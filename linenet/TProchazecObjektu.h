#pragma once

#include "kernel/TRecursor.h"
#include "linenet/WalkPacing.h"

#include <cstdint>
#include <string>

/**
 * The walker that the line-network tools build on: a recursor (depth first below the Input) that shows the busy
 * cursor while it walks, also when the walk raises, and reports progress to the main tool through the Gauge
 * operations. Reporting is paced (linenet::WalkPacer): a position is posted, and the application's pending
 * messages handled, when it has moved by a hundredth of the range or after a few hundred silent steps.
 */
class TProchazecObjektu : public TRecursor
{
public:
    QUORDA_ELEMENT_CLASS(TProchazecObjektu)
public:
    void DoIt() override;

    /// The text of the progress display.
    void SetGaugeCaption(const std::string& caption);
    /// Accepted from scripts and ignored: these walks write no protocol.
    void SendProtocolMessage(const std::string& text);

    void GaugeMaxValue(std::int32_t maximum);
    void GaugeSet(std::int32_t position);
    void GaugeShow() {}
    void GaugeHide() {}
    /// Kept for scripts; nothing reads it (the pacer decides how often a position is posted).
    void GaugeSetModulo(std::int32_t modulo) { m_gaugeModulo = modulo; }

protected:
    /// Opens the progress display for 0 … maximum under the tool's name.
    void StartGauge(std::int32_t maximum);

private:
    std::int32_t m_gaugeModulo = 0;
    linenet::WalkPacer m_pacer;
};

/** Counts the polylines (TPolyLineElement) below its Input; enters owner entities that are not polylines. */
class TProchazecLinii : public TProchazecObjektu
{
public:
    QUORDA_ELEMENT_CLASS(TProchazecLinii)
public:
    bool QGoInside(TElement* element) override;
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;

    std::int32_t GetCount() const { return m_count; }
    void SetCount(std::int32_t count) { m_count = count; }

protected:
    std::int32_t m_count = 0;
};

/** Counts the areas (TAreaElement) below its Input; enters owner entities that are not polylines. */
class TProchazecPloch : public TProchazecObjektu
{
public:
    QUORDA_ELEMENT_CLASS(TProchazecPloch)
public:
    bool QGoInside(TElement* element) override;
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;

    std::int32_t GetCount() const { return m_count; }
    void SetCount(std::int32_t count) { m_count = count; }

protected:
    std::int32_t m_count = 0;
};

/** Counts the polylines below its Input and clears their processed marks. */
class TOznacLinie : public TProchazecLinii
{
public:
    QUORDA_ELEMENT_CLASS(TOznacLinie)
public:
    void Process(TElement* element) override;
};

/** Counts the areas below its Input and clears their processed marks. */
class TOznacPlochy : public TProchazecPloch
{
public:
    QUORDA_ELEMENT_CLASS(TOznacPlochy)
public:
    void Process(TElement* element) override;
};

/**
 * The counting line walk: before walking, a TOznacLinie counts the lines below the Input and clears their
 * processed marks (so a run can be repeated and a line held by two containers is handled once, when Process
 * checks and sets the mark), and above 100 lines a progress display opens with the tool's name.
 */
class TProchazecLiniiGauge : public TProchazecLinii
{
public:
    QUORDA_ELEMENT_CLASS(TProchazecLiniiGauge)
public:
    void DoIt() override;
};

/** The counting area walk, as TProchazecLiniiGauge with TOznacPlochy. */
class TProchazecPlochGauge : public TProchazecPloch
{
public:
    QUORDA_ELEMENT_CLASS(TProchazecPlochGauge)
public:
    void DoIt() override;
};

/**
 * A counting line walk that processes the elements of a container class (model objects holding lines) instead of
 * the lines themselves, and enters rectangle entities that are neither of that class nor polylines. The class is
 * set by registered name (`ContainerClass`; an unknown name leaves none, which matches nothing and reads "").
 */
class TProchazecLiniiDleTridy : public TProchazecLiniiGauge
{
public:
    QUORDA_ELEMENT_CLASS(TProchazecLiniiDleTridy)
public:
    bool QGoInside(TElement* element) override;
    bool QProcessBefore(TElement* element) override;

    void SetContainerClassByString(const std::string& name);
    std::string GetContainerClassAsString() const;
    void SetContainerClass(const kernel::ElementClass* cls) { m_containerClass = cls; }
    const kernel::ElementClass* GetContainerClass() const { return m_containerClass; }

protected:
    const kernel::ElementClass* m_containerClass = nullptr;
};

/** The area counterpart of TProchazecLiniiDleTridy. */
class TProchazecPlochDleTridy : public TProchazecPlochGauge
{
public:
    QUORDA_ELEMENT_CLASS(TProchazecPlochDleTridy)
public:
    bool QGoInside(TElement* element) override;
    bool QProcessBefore(TElement* element) override;

    void SetContainerClassByString(const std::string& name);
    std::string GetContainerClassAsString() const;
    void SetContainerClass(const kernel::ElementClass* cls) { m_containerClass = cls; }
    const kernel::ElementClass* GetContainerClass() const { return m_containerClass; }

protected:
    const kernel::ElementClass* m_containerClass = nullptr;
};

namespace linenet {

/// Whether the element is a polyline (TPolyLineElement or a descendant).
bool IsPolyLine(const TElement* element);

} // namespace linenet
