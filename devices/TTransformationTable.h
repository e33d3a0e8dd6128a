#pragma once

#include "kernel/TOwnerElement.h"
#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>

/**
 * One identical point: the same point measured in a source system (zX, zY, zZ) and known in a target system
 * (cX, cY, cZ), with its weight in the fit (Vaha, 1 by default), whether it takes part in the fit and the mean
 * errors (Active, true by default), and the residuals target minus transformed source (OdchX, OdchY, OdchZ) that
 * the residual evaluation writes.
 *
 * The point's name is its number (`Cislo`) as decimal text; naming the point sets the number from the text (0 when
 * the text is no integer). Coordinates are `long double` (see devices/NormalEquations.h); streams and property texts
 * carry them as doubles.
 */
class TIDBod : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TIDBod)

    /// The owner element's construction, then Vaha 1 and Active true.
    void Create() override;
    std::string GetName() const override;
    void SetName(const std::string& name) override;
    /// The number is stored as `Cislo`; the name only repeats it.
    bool StoreName() const override { return false; }

    std::int32_t GetCislo() const { return m_cislo; }
    void SetCislo(std::int32_t cislo) { m_cislo = cislo; }
    long double GetzX() const { return m_zX; }
    void SetzX(long double value) { m_zX = value; }
    long double GetzY() const { return m_zY; }
    void SetzY(long double value) { m_zY = value; }
    long double GetzZ() const { return m_zZ; }
    void SetzZ(long double value) { m_zZ = value; }
    long double GetcX() const { return m_cX; }
    void SetcX(long double value) { m_cX = value; }
    long double GetcY() const { return m_cY; }
    void SetcY(long double value) { m_cY = value; }
    long double GetcZ() const { return m_cZ; }
    void SetcZ(long double value) { m_cZ = value; }
    long double GetOdchX() const { return m_odchX; }
    void SetOdchX(long double value) { m_odchX = value; }
    long double GetOdchY() const { return m_odchY; }
    void SetOdchY(long double value) { m_odchY = value; }
    long double GetOdchZ() const { return m_odchZ; }
    void SetOdchZ(long double value) { m_odchZ = value; }
    long double GetVaha() const { return m_vaha; }
    void SetVaha(long double value) { m_vaha = value; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    bool GetActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

private:
    std::int32_t m_cislo = 0;
    long double m_zX = 0, m_zY = 0, m_zZ = 0;
    long double m_cX = 0, m_cY = 0, m_cZ = 0;
    long double m_odchX = 0, m_odchY = 0, m_odchZ = 0;
    long double m_vaha = 0;
    std::string m_comment;
    bool m_active = false;
};

/**
 * A table of identical points: its children, in order (children of other classes are ignored by the fits), and the
 * mean errors of the last residual evaluation (mX, mY, mZ and the point error mP).
 */
class TTransformationTable : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TTransformationTable)

    /// The number of children that are identical points with Active set.
    std::int32_t GetActivePointsCount() const;
    /// The identical point at `index` of the children; null when that child is something else.
    TIDBod* Point(int index) const;

    const std::string& GetTransformationName() const { return m_transformationName; }
    void SetTransformationName(const std::string& name) { m_transformationName = name; }
    long double GetmX() const { return m_mX; }
    void SetmX(long double value) { m_mX = value; }
    long double GetmY() const { return m_mY; }
    void SetmY(long double value) { m_mY = value; }
    long double GetmZ() const { return m_mZ; }
    void SetmZ(long double value) { m_mZ = value; }
    long double GetmP() const { return m_mP; }
    void SetmP(long double value) { m_mP = value; }

private:
    std::string m_transformationName;
    long double m_mX = 0, m_mY = 0, m_mZ = 0, m_mP = 0;
};
