#pragma once

#include <cstddef>
#include <set>
#include <tuple>
#include <vector>

namespace kestrune::testing
{
/** Rows of value indices, one index per dimension, in which every pair of
    values of any two dimensions meets at least once.  Faults that need two
    settings together (a mode at a block size, a rate with a vector unit)
    show in such a table as in the whole product, at a fraction of the runs.
    Built greedily and deterministically: each row starts from the first
    pair not yet met and fills the other dimensions with the value that
    meets the most new pairs. */
inline std::vector<std::vector<int>> everyPairOf (const std::vector<int>& sizes)
{
    const int dims = (int) sizes.size();
    std::set<std::tuple<int, int, int, int>> unmet;
    for (int a = 0; a < dims; ++a)
        for (int b = a + 1; b < dims; ++b)
            for (int va = 0; va < sizes[(size_t) a]; ++va)
                for (int vb = 0; vb < sizes[(size_t) b]; ++vb)
                    unmet.emplace (a, va, b, vb);

    std::vector<std::vector<int>> rows;
    if (dims == 1)
        for (int v = 0; v < sizes[0]; ++v)
            rows.push_back ({ v });

    while (! unmet.empty())
    {
        const auto [a, va, b, vb] = *unmet.begin();
        std::vector<int> row ((size_t) dims, -1);
        row[(size_t) a] = va;
        row[(size_t) b] = vb;

        for (int d = 0; d < dims; ++d)
        {
            if (row[(size_t) d] >= 0)
                continue;
            int best = 0, bestGain = -1;
            for (int v = 0; v < sizes[(size_t) d]; ++v)
            {
                int gain = 0;
                for (int other = 0; other < dims; ++other)
                    if (other != d && row[(size_t) other] >= 0)
                        gain += (int) (other < d ? unmet.count ({ other, row[(size_t) other], d, v })
                                                 : unmet.count ({ d, v, other, row[(size_t) other] }));
                if (gain > bestGain)
                    best = v, bestGain = gain;
            }
            row[(size_t) d] = best;
        }

        for (int x = 0; x < dims; ++x)
            for (int y = x + 1; y < dims; ++y)
                unmet.erase ({ x, row[(size_t) x], y, row[(size_t) y] });
        rows.push_back (std::move (row));
    }
    return rows;
}

/** The pairs of values (dimension a, value, dimension b, value) that no row
    of a table meets; empty when the table covers every pair.  Counted
    afresh from the rows, so that it checks a table built by everyPairOf
    rather than trusting it. */
inline std::vector<std::tuple<int, int, int, int>> pairsMissingFrom (const std::vector<std::vector<int>>& rows,
                                                                     const std::vector<int>& sizes)
{
    std::set<std::tuple<int, int, int, int>> met;
    for (const auto& row : rows)
        for (std::size_t a = 0; a < row.size(); ++a)
            for (std::size_t b = a + 1; b < row.size(); ++b)
                met.emplace ((int) a, row[a], (int) b, row[b]);

    std::vector<std::tuple<int, int, int, int>> missing;
    const int dims = (int) sizes.size();
    for (int a = 0; a < dims; ++a)
        for (int b = a + 1; b < dims; ++b)
            for (int va = 0; va < sizes[(size_t) a]; ++va)
                for (int vb = 0; vb < sizes[(size_t) b]; ++vb)
                    if (met.count ({ a, va, b, vb }) == 0)
                        missing.emplace_back (a, va, b, vb);
    return missing;
}
} // namespace kestrune::testing
