#pragma once
// Builds the field lists of the table cases: numbered runs of field names and
// lists joined end to end.

#include <string>
#include <vector>

namespace vldx::windows::testing {

// stem+from, stem+(from+1), ... stem+to.
inline std::vector<std::string> numbered(const std::string& stem, int from, int to)
{
    std::vector<std::string> out;
    for (int n = from; n <= to; ++n) out.push_back(stem + std::to_string(n));
    return out;
}

template <class T>
std::vector<T> join(std::vector<T> a, const std::vector<T>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace vldx::windows::testing
