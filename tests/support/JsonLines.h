// Reading JSON-lines output (dumps, ads.jsonl, analytics.jsonl) in tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Files.h"

namespace hr::test {

/// One JSON value per line of `text`.
inline std::vector<nlohmann::json> ParseJsonLines(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

/// One JSON value per line of the file (none when it cannot be read).
inline std::vector<nlohmann::json> ReadJsonLines(const std::string& path) { return ParseJsonLines(ReadFile(path)); }

}  // namespace hr::test
