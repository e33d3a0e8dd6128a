#pragma once

#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"

#include <cstdint>

/**
 * One fault a check found: a map object that shares the geometry of the faulty object (it becomes one more owner
 * of that geometry; nothing is copied), carries the check's `ErrorCode`, the fault position (`ErrX`, `ErrY`; both 0
 * when the check has no position) and the failure message as its name. Extent and reference point are the shared
 * geometry's, as for any map object.
 *
 * Because it owns the geometry too, the geometry outlives the faulty object while the error element lives: the
 * error element can still be drawn and repaired after the object was deleted, until the next run of its check
 * over the layer removes it.
 */
class TErrorGeometryElement : public TGeometryElement
{
public:
    QUORDA_ELEMENT_CLASS(TErrorGeometryElement)

    std::int32_t GetErrorCode() const { return m_errorCode; }
    void SetErrorCode(std::int32_t code) { m_errorCode = code; }
    double GetErrX() const { return m_errX; }
    void SetErrX(double x) { m_errX = x; }
    double GetErrY() const { return m_errY; }
    void SetErrY(double y) { m_errY = y; }
    /// Both coordinates of the fault position are non-zero: the error element marks a place, not only an object.
    bool HasPosition() const { return m_errX != 0.0 && m_errY != 0.0; }

private:
    std::int32_t m_errorCode = 0;
    double m_errX = 0.0;
    double m_errY = 0.0;
};

/**
 * The error elements of one check: its `Errors` and its `SkippedErrors`. It adds nothing to the collection of map
 * objects; its class tells scripts and repair tools what it holds.
 */
class TErrorElementCollection : public TGeometryElementCollection
{
public:
    QUORDA_ELEMENT_CLASS(TErrorElementCollection)
};
