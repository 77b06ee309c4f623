// qmr report --rigidity: the rigidity index of a raised-face flange
// (analysis/rigidity_index.h) as the section appended after the report and
// as the "rigidity" member of the JSON object.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "analysis/rigidity_index.h"

// The section appended after the report, lines ending in "\n".
std::string rigidity_text(const flange_rigidity& rigidity);
nlohmann::ordered_json rigidity_json(const flange_rigidity& rigidity);
