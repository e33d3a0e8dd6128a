/*
 * Fits plane mappings to a table of point pairs and applies them to single points. Assigning a
 * table runs the virtual Solve; in the concrete classes it goes to FitBothWays, which checks the
 * point count, has the common Solve collect the active points around their centroids, and then
 * fits source to target and target to source. The coefficients are meaningful only together with
 * the centroids of the same Solve, which the mapping functions subtract and add back. Error
 * carries the outcome from the fit to DoIt, and EvaluateResiduals runs the table's points through
 * the forward mapping.
 */
#include "devices/TTransformation.h"

#include "devices/NormalEquations.h"
#include "devices/TTransformationTable.h"
#include "kernel/PropInfo.h"
#include "kernel/UnsignedProperty.h"

#include <cmath>

namespace {

// Two of these setters do more than store a value: TransformationTable frees, adopts and fits, and
// EvalDiff recomputes the residuals.
constexpr kernel::PropInfo kTransformationProperties[] = {
    kernel::Property<&TTransformation::GetX, &TTransformation::SetX>("X"),
    kernel::Property<&TTransformation::GetY, &TTransformation::SetY>("Y"),
    kernel::Property<&TTransformation::GetZ, &TTransformation::SetZ>("Z"),
    kernel::Property<&TTransformation::GetTr_X, &TTransformation::SetTr_X>("Tr_X"),
    kernel::Property<&TTransformation::GetTr_Y, &TTransformation::SetTr_Y>("Tr_Y"),
    kernel::Property<&TTransformation::GetTr_Z, &TTransformation::SetTr_Z>("Tr_Z"),
    kernel::Property<&TTransformation::GetTransformationName, &TTransformation::SetTransformationName>(
        "TransformationName"),
    kernel::Property<&TTransformation::GetTransformationTableName, &TTransformation::SetTransformationTableName>(
        "TransformationTableName"),
    kernel::Property<&TTransformation::GetTransformationTable, &TTransformation::SetTransformationTable>(
        "TransformationTable"),
    kernel::Property<&TTransformation::GetInvert, &TTransformation::SetInvert>("Invert"),
    kernel::UnsignedProperty<&TTransformation::GetDimense, &TTransformation::SetDimense>("Dimense"),
    kernel::WriteOnly<&TTransformation::SetEvalDiff>("EvalDiff"),
};

constexpr int kAffineUnknowns = 6;
constexpr int kCollinearUnknowns = 8;
// A point gives two rows, so 3 points give the 6 and 4 points the 8 equations the unknowns need.
// At the minimum nothing is left over, and the residuals say nothing about the quality of the
// points.
constexpr int kAffineMinPoints = 3;
constexpr int kCollinearMinPoints = 4;

/// Affine rows: [x, y, 1, 0, 0, 0] observing X and [0, 0, 0, x, y, 1] observing Y.
void AffineRows(long double* rowX, long double* rowY, long double x, long double y, long double, long double)
{
    // Only the non-zero places are written; the caller must pass rows filled with zeros.
    rowX[0] = x;
    rowX[1] = y;
    rowX[2] = 1;
    rowY[3] = x;
    rowY[4] = y;
    rowY[5] = 1;
}

/// The linearised collinear rows: X = (a1·x + a2·y + a3)/(c1·x + c2·y + 1) multiplied out, the denominator's terms
/// moved to the design side with the observation as factor.
void CollinearRows(long double* rowX, long double* rowY, long double x, long double y, long double X, long double Y)
{
    AffineRows(rowX, rowY, x, y, X, Y);
    // From X·(c1·x + c2·y + 1) = a1·x + a2·y + a3 the c terms move across with a minus. For x = 2,
    // y = 3, X = 5 they are -10 and -15.
    rowX[6] = -x * X;
    rowX[7] = -y * X;
    rowY[6] = -x * Y;
    rowY[7] = -y * Y;
}

using Coefficients = std::array<long double, TTransformation::kCoefficientCount>;
using Point3 = std::array<long double, 3>;

void Affine(const Coefficients& c, const Point3& from, const Point3& to, long double x, long double y,
            long double& xOut, long double& yOut)
{
    // The coefficients act on offsets from the centroid of the side mapped from, and the other
    // side's centroid is added at the end. c[2] and c[5] can differ from 0 because the centroids
    // ignore the weights.
    const long double u = x - from[0];
    const long double v = y - from[1];
    xOut = c[0] * u + c[1] * v + c[2] + to[0];
    yOut = c[3] * u + c[4] * v + c[5] + to[1];
}

void Collinear(const Coefficients& c, const Point3& from, const Point3& to, long double x, long double y,
               long double& xOut, long double& yOut)
{
    const long double u = x - from[0];
    const long double v = y - from[1];
    // At the centroid u and v are 0, so q is 1 there. Both outputs share this denominator.
    const long double q = c[6] * u + c[7] * v + 1;
    xOut = (c[0] * u + c[1] * v + c[2]) / q + to[0];
    yOut = (c[3] * u + c[4] * v + c[5]) / q + to[1];
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTransformation, TTool, kTransformationProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TTransformation2D, TTransformation);
QUORDA_DEFINE_ELEMENT_CLASS(TTransformation_Afinni2D, TTransformation2D);
QUORDA_DEFINE_ELEMENT_CLASS(TTransformation_Kolinearni2D, TTransformation2D);

// --- TTransformation ---

TTransformationTable* TTransformation::GetTransformationTable() const
{
    return m_table.Get();
}

void TTransformation::SetTransformationTable(TTransformationTable* table)
{
    TTransformationTable* held = m_table.Get();
    // Assigning the table already held skips this branch and the next and goes straight to the
    // refit, which is how changed points are taken in.
    if (held && held != table)
    {
        FreeElement(held);
        m_table.Reset();
        held = nullptr;
    }
    if (!held && table)
    {
        m_table = table;
        AddElement(table);
    }
    held = m_table.Get();
    // Counts all elements for now; a Solve that reaches the common preparation replaces it with
    // the number of active points.
    m_pointCount = held ? held->ElementsCount() : 0;
    if (held)
        Solve();
}

void TTransformation::SetEvalDiff(bool)
{
    EvaluateResiduals();
}

void TTransformation::Solve()
{
    // Provisional: FitBothWays reads it to learn whether the preparation went through, and
    // overwrites it when a fit turns out singular.
    SetError(kFitted);
    TTransformationTable* table = m_table.Get();
    if (!table)
    {
        SetError(kNoTable);
        return;
    }
    m_failed = false;
    m_sourceCentroid = {};
    m_targetCentroid = {};
    m_pointCount = table->GetActivePointsCount();
    m_usedPoints.clear();
    // Solve of the plane classes sets Dimense before coming here, so z stays 0 in their points and
    // centroids.
    const bool threeD = m_dimense == 3;
    for (int i = 0; i < table->ElementsCount(); ++i)
    {
        const TIDBod* point = table->Point(i);
        if (!point || !point->GetActive())
            continue;
        UsedPoint used;
        used.weight = point->GetVaha();
        used.source = {point->GetzX(), point->GetzY(), threeD ? point->GetzZ() : 0.0L};
        used.target = {point->GetcX(), point->GetcY(), threeD ? point->GetcZ() : 0.0L};
        for (int axis = 0; axis < 3; ++axis)
        {
            m_sourceCentroid[axis] += used.source[axis];
            m_targetCentroid[axis] += used.target[axis];
        }
        m_usedPoints.push_back(used);
    }
    // Without an active point the division below would be by zero.
    if (m_usedPoints.empty())
        return;
    const auto count = static_cast<long double>(m_usedPoints.size());
    for (int axis = 0; axis < 3; ++axis)
    {
        m_sourceCentroid[axis] /= count;
        m_targetCentroid[axis] /= count;
    }
    // Both sides are reduced: source x of 100, 200 and 300 have the centroid 200 and become -100,
    // 0 and 100. This keeps large coordinates from swamping the constant term in the normal
    // equations.
    for (UsedPoint& used : m_usedPoints)
        for (int axis = 0; axis < 3; ++axis)
        {
            used.source[axis] -= m_sourceCentroid[axis];
            used.target[axis] -= m_targetCentroid[axis];
        }
}

// There is no mapping at this level: this and the three functions below leave the outputs as the
// caller passed them.
void TTransformation::Transform2D(long double&, long double&, long double, long double)
{
}

void TTransformation::InverseTransform2D(long double&, long double&, long double, long double)
{
}

void TTransformation::Transform3D(long double&, long double&, long double, long double, long double, long double&)
{
}

void TTransformation::InverseTransform3D(long double&, long double&, long double, long double, long double,
                                         long double&)
{
}

void TTransformation::DoIt()
{
    TTool::DoIt();
    // A failed fit holds no mapping (a new object holds zeros): the results stay as they were.
    if (GetError() != kFitted)
        return;
    // A successful plane fit leaves Dimense at 2, so a plane class gets here only if Dimense is
    // written to 3 later. It then maps x and y as usual and sets Tr_Z to 0.
    if (m_dimense == 3)
    {
        if (m_invert)
            InverseTransform3D(m_trX, m_trY, m_x, m_y, m_z, m_trZ);
        else
            Transform3D(m_trX, m_trY, m_x, m_y, m_z, m_trZ);
        return;
    }
    if (m_invert)
        InverseTransform2D(m_trX, m_trY, m_x, m_y);
    else
        Transform2D(m_trX, m_trY, m_x, m_y);
}

void TTransformation::EvaluateResiduals()
{
    TTransformationTable* table = m_table.Get();
    if (!table)
        return;
    const bool threeD = m_dimense == 3;
    int active = 0;
    long double sumX = 0, sumY = 0, sumZ = 0;
    for (int i = 0; i < table->ElementsCount(); ++i)
    {
        TIDBod* point = table->Point(i);
        if (!point)
            continue;
        long double x = 0, y = 0, z = 0;
        // Called whatever Dimense is: the plane classes override it to reach their Transform2D, so
        // one loop serves both cases. Invert plays no part here.
        Transform3D(x, y, point->GetzX(), point->GetzY(), point->GetzZ(), z);
        point->SetOdchX(point->GetcX() - x);
        point->SetOdchY(point->GetcY() - y);
        if (threeD)
            point->SetOdchZ(point->GetcZ() - z);
        if (!point->GetActive())
            continue;
        ++active;
        sumX += point->GetOdchX() * point->GetOdchX();
        sumY += point->GetOdchY() * point->GetOdchY();
        // In the plane case this adds up whatever OdchZ holds, but the sum is then not used.
        sumZ += point->GetOdchZ() * point->GetOdchZ();
    }
    const int k = active - 1;
    // One active point would make the divisor 0; the zeros also replace mean errors left from an
    // earlier evaluation.
    if (k <= 0)
    {
        table->SetmX(0);
        table->SetmY(0);
        table->SetmZ(0);
        table->SetmP(0);
        return;
    }
    // Residuals 3, 0 and -3 of three active points give sqrt(18 / 2) = 3.
    const long double mX = std::sqrt(sumX / k);
    const long double mY = std::sqrt(sumY / k);
    table->SetmX(mX);
    table->SetmY(mY);
    if (threeD)
    {
        const long double mZ = std::sqrt(sumZ / k);
        table->SetmZ(mZ);
        table->SetmP(std::sqrt(mX * mX + mY * mY + mZ * mZ));
    }
    else
    {
        // The point error combines the axes: mX = 3 and mY = 4 give 5.
        table->SetmP(std::sqrt(mX * mX + mY * mY));
    }
}

// --- TTransformation2D ---

void TTransformation2D::Solve()
{
    // Has to come first, because the common preparation reads Dimense to decide whether z is
    // taken.
    SetDimense(2);
    TTransformation::Solve();
}

void TTransformation2D::Transform3D(long double& xOut, long double& yOut, long double x, long double y, long double,
                                    long double& zOut)
{
    zOut = 0;
    Transform2D(xOut, yOut, x, y);
}

void TTransformation2D::InverseTransform3D(long double& xOut, long double& yOut, long double x, long double y,
                                           long double, long double& zOut)
{
    zOut = 0;
    InverseTransform2D(xOut, yOut, x, y);
}

void TTransformation2D::FitBothWays(int minPoints, int unknowns, RowFiller fillRows)
{
    SetMinPoints(minPoints);
    TTransformationTable* table = GetTransformationTable();
    // Checked before the preparation, so too few points leave the centroids and coefficients of
    // the earlier fit in place. A null table passes on to the preparation, which reports kNoTable.
    if (table && table->GetActivePointsCount() < minPoints)
    {
        SetFailed(true);
        SetError(kTooFewPoints);
        return;
    }
    // The qualified name is essential: a virtual call would enter the concrete Solve, which calls
    // this function again without end.
    TTransformation2D::Solve();
    if (GetError() != kFitted)
        return;
    if (!FitOneWay(unknowns, fillRows, false, Coefficients()))
    {
        SetFailed(true);
        SetError(kSingular);
        return;
    }
    // The forward coefficients are already replaced at this point. If this fit fails they stay new
    // while the inverse ones stay old, and Error keeps DoIt from using either.
    if (!FitOneWay(unknowns, fillRows, true, InverseCoefficients()))
    {
        SetFailed(true);
        SetError(kSingular);
    }
}

bool TTransformation2D::FitOneWay(int unknowns, RowFiller fillRows, bool inverse,
                                  std::array<long double, kCoefficientCount>& out)
{
    const std::vector<UsedPoint>& points = GetUsedPoints();
    const std::size_t m = static_cast<std::size_t>(unknowns);
    std::vector<long double> weights;
    // Zero-filled because the row fillers leave places out.
    std::vector<long double> rows(points.size() * 2 * m, 0.0L);
    std::vector<long double> observations;
    weights.reserve(points.size());
    observations.reserve(points.size() * 2);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const UsedPoint& point = points[i];
        // The inverse fit is the same fit with the two sides exchanged.
        const auto& from = inverse ? point.target : point.source;
        const auto& to = inverse ? point.source : point.target;
        // Rows 2i and 2i + 1 belong to point i: with 6 unknowns, point 1 starts at 12 and 18. The
        // observations must follow in the same order, X before Y.
        fillRows(&rows[(2 * i) * m], &rows[(2 * i + 1) * m], from[0], from[1], to[0], to[1]);
        weights.push_back(point.weight);
        observations.push_back(to[0]);
        observations.push_back(to[1]);
    }
    // A separate buffer, so that a singular system leaves `out` unchanged.
    std::array<long double, devices::kMaxUnknowns> solution{};
    if (!devices::SolveNormalEquations(weights, rows, observations, 2, unknowns,
                                       std::span<long double>(solution.data(), m)))
        return false;
    // Coefficients past `unknowns` keep their values; the plane mappings do not read them.
    std::copy(solution.begin(), solution.begin() + unknowns, out.begin());
    return true;
}

// --- TTransformation_Afinni2D ---

void TTransformation_Afinni2D::Solve()
{
    // Only Dimense and the kNoTable outcome are set on this path; the minimum point count stays as
    // it was.
    if (!GetTransformationTable())
    {
        TTransformation2D::Solve();
        return;
    }
    FitBothWays(kAffineMinPoints, kAffineUnknowns, &AffineRows);
}

void TTransformation_Afinni2D::Transform2D(long double& xOut, long double& yOut, long double x, long double y)
{
    Affine(GetCoefficients(), GetSourceCentroid(), GetTargetCentroid(), x, y, xOut, yOut);
}

void TTransformation_Afinni2D::InverseTransform2D(long double& xOut, long double& yOut, long double x, long double y)
{
    // The centroids swap places with the direction: the input is a target point, and the result
    // lies around the source centroid.
    Affine(GetInverseCoefficients(), GetTargetCentroid(), GetSourceCentroid(), x, y, xOut, yOut);
}

// --- TTransformation_Kolinearni2D ---

void TTransformation_Kolinearni2D::Solve()
{
    if (!GetTransformationTable())
    {
        TTransformation2D::Solve();
        return;
    }
    // The multiplied-out rows make the fit minimise q times the residual, not the residual itself;
    // the two agree where q is 1.
    FitBothWays(kCollinearMinPoints, kCollinearUnknowns, &CollinearRows);
}

void TTransformation_Kolinearni2D::Transform2D(long double& xOut, long double& yOut, long double x, long double y)
{
    Collinear(GetCoefficients(), GetSourceCentroid(), GetTargetCentroid(), x, y, xOut, yOut);
}

void TTransformation_Kolinearni2D::InverseTransform2D(long double& xOut, long double& yOut, long double x,
                                                      long double y)
{
    // As in the affine class, the centroids must be passed in the order the inverse coefficients
    // were fitted, target first.
    Collinear(GetInverseCoefficients(), GetTargetCentroid(), GetSourceCentroid(), x, y, xOut, yOut);
}
