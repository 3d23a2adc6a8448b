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

/** Every combination of the values, each row a list of indices. */
inline std::vector<std::vector<int>> everyCombinationOf (const std::vector<int>& sizes)
{
    std::vector<std::vector<int>> rows { {} };
    for (int size : sizes)
    {
        std::vector<std::vector<int>> longer;
        for (const auto& row : rows)
            for (int v = 0; v < size; ++v)
            {
                longer.push_back (row);
                longer.back().push_back (v);
            }
        rows = std::move (longer);
    }
    return rows;
}

/** Under the sanitizers, where every run costs several times as much, the
    tables meet every pair of values; the plain build runs every combination. */
inline std::vector<std::vector<int>> casesOver (const std::vector<int>& sizes)
{
#if KESTRUNE_SANITIZED_TESTS
    return everyPairOf (sizes);
#else
    return everyCombinationOf (sizes);
#endif
}
} // namespace kestrune::testing
