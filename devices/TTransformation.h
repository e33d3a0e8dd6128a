#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TTransformationTable;

/**
 * A plane transformation fitted by weighted least squares to a table of identical points (devices/
 * TTransformationTable.h), and applied to single points both ways.
 *
 * Use: create a concrete class (TTransformation_Afinni2D or TTransformation_Kolinearni2D), assign the table
 * (`SetTransformationTable`, which fits at once), test `Error` = 0, then set X and Y (and Invert for the way back)
 * and run DoIt, which writes Tr_X and Tr_Y; or call Transform2D and InverseTransform2D directly. After changing
 * points (coordinates, Active, Vaha) assign the table again or call Solve, and write EvalDiff (or call
 * EvaluateResiduals) to refresh the residuals and mean errors.
 *
 * The forward mapping (source to target) and the inverse mapping (target to source) are fitted separately, each as
 * a least-squares fit of its own: when the points do not fit exactly, the inverse is not the algebraic inverse of
 * the forward mapping. Both work on coordinates reduced to the unweighted centroids of the active points.
 *
 * `Error` after a fit: 0 fitted, 1 no point table, 2 the normal equations are singular (points on one line, or the
 * same point twice), 3 fewer active points than the fit needs (3 affine, 4 collinear). A transformation whose fit
 * failed transforms nothing: DoIt leaves Tr_X, Tr_Y and Tr_Z as they were while `Error` is not 0. The coefficients
 * of a direction keep their values until a later fit of that direction succeeds.
 *
 * The table is held as a child; assigning another table frees the held one (FreeElement).
 */
class TTransformation : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TTransformation)

    /// The outcome codes of a fit, in `Error`.
    enum FitError : std::int32_t
    {
        kFitted = 0,
        kNoTable = 1,
        kSingular = 2,
        kTooFewPoints = 3,
    };

    /// The number of coefficients each direction keeps (the leading 6 or 8 are used by the plane fits).
    static constexpr int kCoefficientCount = 21;

    // --- Virtual slots added by the transformation, in slot order ---
    /// The common preparation: Error 0 (1 without a table), the centroids of the active points and the copies of
    /// those points reduced to them. Derived fits run it and then fit.
    virtual void Solve();
    virtual void Transform2D(long double& xOut, long double& yOut, long double x, long double y);
    virtual void InverseTransform2D(long double& xOut, long double& yOut, long double x, long double y);
    virtual void Transform3D(long double& xOut, long double& yOut, long double x, long double y, long double z,
                             long double& zOut);
    virtual void InverseTransform3D(long double& xOut, long double& yOut, long double x, long double y, long double z,
                                    long double& zOut);

    // --- Overrides ---
    /// Maps (X, Y[, Z]) into (Tr_X, Tr_Y[, Tr_Z]) forward, or back when Invert is set; with Dimense 3 through the
    /// 3-D mappings. Nothing while `Error` is not 0.
    void DoIt() override;

    /// Residuals of every point of the table (active or not) through the forward mapping, and the mean errors of
    /// the active ones with the divisor n − 1 (all 0 when n ≤ 1). Nothing without a table.
    void EvaluateResiduals();

    bool GetFailed() const { return m_failed; }
    std::int32_t GetPointCount() const { return m_pointCount; }
    const std::array<long double, kCoefficientCount>& GetCoefficients() const { return m_coefficients; }
    const std::array<long double, kCoefficientCount>& GetInverseCoefficients() const { return m_inverseCoefficients; }

    // --- Published accessors ---
    long double GetX() const { return m_x; }
    void SetX(long double value) { m_x = value; }
    long double GetY() const { return m_y; }
    void SetY(long double value) { m_y = value; }
    long double GetZ() const { return m_z; }
    void SetZ(long double value) { m_z = value; }
    long double GetTr_X() const { return m_trX; }
    void SetTr_X(long double value) { m_trX = value; }
    long double GetTr_Y() const { return m_trY; }
    void SetTr_Y(long double value) { m_trY = value; }
    long double GetTr_Z() const { return m_trZ; }
    void SetTr_Z(long double value) { m_trZ = value; }
    const std::string& GetTransformationName() const { return m_transformationName; }
    void SetTransformationName(const std::string& name) { m_transformationName = name; }
    const std::string& GetTransformationTableName() const { return m_transformationTableName; }
    void SetTransformationTableName(const std::string& name) { m_transformationTableName = name; }
    TTransformationTable* GetTransformationTable() const;
    /// Frees a held table that differs from `table`, holds `table` as a child, and fits when a table is held.
    void SetTransformationTable(TTransformationTable* table);
    bool GetInvert() const { return m_invert; }
    void SetInvert(bool invert) { m_invert = invert; }
    std::uint8_t GetDimense() const { return m_dimense; }
    void SetDimense(std::uint8_t dimense) { m_dimense = dimense; }
    /// Any value: EvaluateResiduals.
    void SetEvalDiff(bool);

protected:
    /// A copy of one active point, reduced to the centroids.
    struct UsedPoint
    {
        long double weight = 1;
        std::array<long double, 3> source{};
        std::array<long double, 3> target{};
    };

    void SetFailed(bool failed) { m_failed = failed; }
    int GetMinPoints() const { return m_minPoints; }
    void SetMinPoints(int minPoints) { m_minPoints = minPoints; }
    const std::vector<UsedPoint>& GetUsedPoints() const { return m_usedPoints; }
    const std::array<long double, 3>& GetSourceCentroid() const { return m_sourceCentroid; }
    const std::array<long double, 3>& GetTargetCentroid() const { return m_targetCentroid; }
    std::array<long double, kCoefficientCount>& Coefficients() { return m_coefficients; }
    std::array<long double, kCoefficientCount>& InverseCoefficients() { return m_inverseCoefficients; }

private:
    long double m_x = 0, m_y = 0, m_z = 0;
    long double m_trX = 0, m_trY = 0, m_trZ = 0;
    std::string m_transformationName;
    std::string m_transformationTableName;
    kernel::Ref<TTransformationTable> m_table;
    bool m_invert = false;
    std::uint8_t m_dimense = 0;

    bool m_failed = false;
    int m_minPoints = 0;
    std::int32_t m_pointCount = 0;
    std::vector<UsedPoint> m_usedPoints;
    std::array<long double, 3> m_sourceCentroid{};
    std::array<long double, 3> m_targetCentroid{};
    std::array<long double, kCoefficientCount> m_coefficients{};
    std::array<long double, kCoefficientCount> m_inverseCoefficients{};
};

/** The plane transformations' base: Solve sets Dimense 2 before the common preparation. Not registered. */
class TTransformation2D : public TTransformation
{
public:
    QUORDA_ELEMENT_CLASS(TTransformation2D)

    void Solve() override;

protected:
    /// The fit both plane classes share: the point-count check, the preparation, then the forward and the inverse
    /// fit with `unknowns` unknowns, whose two observation rows per point `fillRows` writes.
    using RowFiller = void (*)(long double* rowX, long double* rowY, long double x, long double y, long double X,
                               long double Y);
    void FitBothWays(int minPoints, int unknowns, RowFiller fillRows);
    /// z′ := 0 and the 2-D mapping of (x, y).
    void Transform3D(long double& xOut, long double& yOut, long double x, long double y, long double z,
                     long double& zOut) override;
    void InverseTransform3D(long double& xOut, long double& yOut, long double x, long double y, long double z,
                            long double& zOut) override;

private:
    /// One direction's fit into `solution`; false when the normal equations are singular.
    bool FitOneWay(int unknowns, RowFiller fillRows, bool inverse, std::array<long double, kCoefficientCount>& out);
};

/**
 * The six-parameter affine plane transformation: x′ = a1·u + a2·v + a3, y′ = b1·u + b2·v + b3 on centroid-reduced
 * coordinates. Needs 3 active points.
 */
class TTransformation_Afinni2D : public TTransformation2D
{
public:
    QUORDA_ELEMENT_CLASS(TTransformation_Afinni2D)

    void Solve() override;
    void Transform2D(long double& xOut, long double& yOut, long double x, long double y) override;
    void InverseTransform2D(long double& xOut, long double& yOut, long double x, long double y) override;
};

/**
 * The eight-parameter collinear (projective) plane transformation: x′ = (a1·u + a2·v + a3)/(c1·u + c2·v + 1) and
 * y′ likewise with b1..b3, on centroid-reduced coordinates. Fitted once on the linearised observation rows, without
 * iteration. Needs 4 active points.
 */
class TTransformation_Kolinearni2D : public TTransformation2D
{
public:
    QUORDA_ELEMENT_CLASS(TTransformation_Kolinearni2D)

    void Solve() override;
    void Transform2D(long double& xOut, long double& yOut, long double x, long double y) override;
    void InverseTransform2D(long double& xOut, long double& yOut, long double x, long double y) override;
};
