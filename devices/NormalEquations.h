#pragma once

#include <cstddef>
#include <span>

/**
 * The weighted least-squares solver behind the identical-point transformations.
 *
 * Arithmetic is in `long double`: the 80-bit extended format on x86-64 with GCC, the format the fits were made in.
 * Other architectures give `long double` another width (plain double on 64-bit ARM with some ABIs, 128-bit
 * software floats on others); the fits then compute in that format, with results that differ in the last digits.
 */
namespace devices {

/// The most unknowns the solver takes (the matrix it inverts is at most this many rows and columns).
inline constexpr int kMaxUnknowns = 20;

/**
 * Inverts the n × n matrix in place (row-major, n ≤ kMaxUnknowns) by Gauss–Jordan elimination with full pivoting,
 * the classic MINV scheme: the largest remaining element is the pivot (searched column by column, row by row, a
 * later element replacing the pivot only when strictly larger), rows and columns are exchanged with a change of
 * sign, and the exchanges are undone in reverse order at the end.
 *
 * A pivot whose magnitude falls below 1e-12 of the largest magnitude in the matrix as given counts as zero: the
 * matrix is then singular (points on one line leave a pivot of rounding noise, not an exact zero) and false is
 * answered with the matrix in an undefined state.
 */
bool InvertMatrix(std::span<long double> matrix, int n);

/**
 * Solves the weighted normal equations of an overdetermined linear system.
 *
 * `rows` holds the design matrix row by row (`unknowns` values a row), `observations` one value per row, and
 * `weights` one weight per point, where each point contributes `rowsPerPoint` consecutive rows that share its
 * weight. Forms N = AᵀWA and b = AᵀWl, inverts N and writes x = N⁻¹b into `solution` (`unknowns` values).
 *
 * N is scaled to a unit diagonal before it is inverted (and the scaling undone afterwards), so that the singularity
 * threshold of InvertMatrix is relative to each unknown's own magnitude: a fit in tablet units or in metres far
 * from the origin is judged by the geometry of its points, not by the size of its numbers. An unknown that no row
 * touches makes the system singular.
 *
 * False, with `solution` untouched, for more than kMaxUnknowns unknowns, inconsistent sizes or a singular system.
 */
bool SolveNormalEquations(std::span<const long double> weights, std::span<const long double> rows,
                          std::span<const long double> observations, int rowsPerPoint, int unknowns,
                          std::span<long double> solution);

} // namespace devices
