/*
 * Builds and solves the normal equations of a weighted least-squares system in fixed-size local
 * arrays. SolveNormalEquations accumulates N and b, scales N to a unit diagonal, has InvertMatrix
 * overwrite it with its inverse, and multiplies that by the scaled b. No state outlives a call,
 * and every refusal returns false before the solution is written.
 */
#include "devices/NormalEquations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace devices {

namespace {

constexpr long double kRelativePivotFloor = 1e-12L;

} // namespace

bool InvertMatrix(std::span<long double> a, int n)
{
    if (n <= 0 || n > kMaxUnknowns || a.size() < static_cast<std::size_t>(n) * static_cast<std::size_t>(n))
        return false;
    auto at = [&a, n](int row, int column) -> long double& { return a[static_cast<std::size_t>(row * n + column)]; };

    long double largest = 0.0L;
    for (int i = 0; i < n * n; ++i)
        largest = std::max(largest, std::fabs(a[static_cast<std::size_t>(i)]));
    // Taken once, before the elimination overwrites the elements it is measured from.
    const long double floor = largest * kRelativePivotFloor;

    std::array<int, kMaxUnknowns> pivotRow{};
    std::array<int, kMaxUnknowns> pivotColumn{};
    for (int k = 0; k < n; ++k)
    {
        // The pivot: the largest remaining element, searched column by column and row by row.
        pivotRow[k] = k;
        pivotColumn[k] = k;
        long double pivot = at(k, k);
        for (int column = k; column < n; ++column)
            for (int row = k; row < n; ++row)
                if (std::fabs(pivot) < std::fabs(at(row, column)))
                {
                    pivot = at(row, column);
                    pivotRow[k] = row;
                    pivotColumn[k] = column;
                }

        // The row that moves down is negated, which keeps the determinant's sign; the undo loop
        // relies on this same sign.
        if (const int row = pivotRow[k]; row > k)
            for (int column = 0; column < n; ++column)
            {
                const long double hold = -at(k, column);
                at(k, column) = at(row, column);
                at(row, column) = hold;
            }
        if (const int column = pivotColumn[k]; column > k)
            for (int row = 0; row < n; ++row)
            {
                const long double hold = -at(row, k);
                at(row, k) = at(row, column);
                at(row, column) = hold;
            }

        // The exact test serves an all-zero matrix: its floor is 0 as well, and 0 < 0 would let
        // the division by the pivot through.
        if (pivot == 0.0L || std::fabs(pivot) < floor)
            return false;

        // The inverse grows in the places the elimination frees, so no second matrix is needed.
        // For rows (1, 0.5) and (0.5, 1), step 0 leaves (1, 0.5) and (-0.5, 0.75), and step 1 ends
        // with (4/3, -2/3) and (-2/3, 4/3).
        for (int row = 0; row < n; ++row)
            if (row != k)
                at(row, k) /= -pivot;
        for (int row = 0; row < n; ++row)
        {
            if (row == k)
                continue;
            const long double hold = at(row, k);
            for (int column = 0; column < n; ++column)
                if (column != k)
                    at(row, column) += hold * at(k, column);
        }
        // Row k is divided only now because the updates above need its undivided values: their
        // multipliers already carry the 1/pivot.
        for (int column = 0; column < n; ++column)
            if (column != k)
                at(k, column) /= pivot;
        at(k, k) = 1.0L / pivot;
    }

    // Undo the exchanges, last step first: a row exchange of the elimination becomes a column exchange here.
    for (int k = n - 2; k >= 0; --k)
    {
        if (const int row = pivotRow[k]; row > k)
            for (int i = 0; i < n; ++i)
            {
                const long double hold = at(i, k);
                at(i, k) = -at(i, row);
                at(i, row) = hold;
            }
        if (const int column = pivotColumn[k]; column > k)
            for (int i = 0; i < n; ++i)
            {
                const long double hold = at(k, i);
                at(k, i) = -at(column, i);
                at(column, i) = hold;
            }
    }
    return true;
}

bool SolveNormalEquations(std::span<const long double> weights, std::span<const long double> rows,
                          std::span<const long double> observations, int rowsPerPoint, int unknowns,
                          std::span<long double> solution)
{
    if (unknowns <= 0 || unknowns > kMaxUnknowns || rowsPerPoint <= 0)
        return false;
    const std::size_t m = static_cast<std::size_t>(unknowns);
    const std::size_t rowCount = observations.size();
    if (rows.size() != rowCount * m || weights.size() * static_cast<std::size_t>(rowsPerPoint) < rowCount ||
        solution.size() < m)
        return false;

    std::array<long double, kMaxUnknowns * kMaxUnknowns> normal{};
    std::array<long double, kMaxUnknowns> right{};
    for (std::size_t r = 0; r < rowCount; ++r)
    {
        // Integer division finds the row's point: with two rows per point, rows 0 and 1 use
        // weights[0], rows 2 and 3 weights[1].
        const long double w = weights[r / static_cast<std::size_t>(rowsPerPoint)];
        const long double* row = &rows[r * m];
        for (std::size_t i = 0; i < m; ++i)
        {
            if (row[i] == 0.0L)
                continue;
            const long double wi = w * row[i];
            for (std::size_t j = 0; j < m; ++j)
                normal[i * m + j] += wi * row[j];
            right[i] += wi * observations[r];
        }
    }

    // Unit diagonal: N' = D N D with D = diag(1/sqrt(N_ii)); then N⁻¹ = D N'⁻¹ D.
    std::array<long double, kMaxUnknowns> scale{};
    for (std::size_t i = 0; i < m; ++i)
    {
        const long double diagonal = normal[i * m + i];
        // Negated so that NaN is refused too, along with the 0 left by an unknown no row touches
        // or by an empty system.
        if (!(diagonal > 0.0L))
            return false;
        scale[i] = 1.0L / std::sqrt(diagonal);
    }
    // Diagonals of 1e14 and 1 would put the second below a floor of 100; scaled, both are 1 and
    // only the coupling between unknowns decides.
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < m; ++j)
            normal[i * m + j] *= scale[i] * scale[j];

    if (!InvertMatrix(std::span<long double>(normal.data(), m * m), unknowns))
        return false;

    for (std::size_t i = 0; i < m; ++i)
    {
        long double sum = 0.0L;
        for (std::size_t j = 0; j < m; ++j)
            sum += normal[i * m + j] * scale[j] * right[j];
        solution[i] = scale[i] * sum;
    }
    return true;
}

} // namespace devices
