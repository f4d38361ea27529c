#pragma once

// The seeds a seeded property test runs: its own, or those an environment
// variable names ("FIRST-LAST" or a list, "3,17,40-45").
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace slate::test {

inline std::vector<std::uint32_t> SeedsFrom(const char *variable, std::vector<std::uint32_t> seeds)
{
    const char *asked = std::getenv(variable);
    if (!asked || !*asked)
        return seeds;
    seeds.clear();
    std::stringstream list(asked);
    std::string item;
    while (std::getline(list, item, ',')) {
        const auto dash = item.find('-');
        const unsigned long first = std::strtoul(item.c_str(), nullptr, 10);
        const unsigned long last =
            dash == std::string::npos ? first : std::strtoul(item.c_str() + dash + 1, nullptr, 10);
        for (unsigned long s = first; s <= last; ++s)
            seeds.push_back(std::uint32_t(s));
    }
    return seeds;
}

} // namespace slate::test
