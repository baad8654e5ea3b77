#pragma once
// Finds the shortest drive that picks up every student and then reaches the school, as a plan
// of swipes. The bus may leave a piece only where the survey says it is open; touching the
// school with a student still waiting loses the level, so the plan never does.

#include <optional>
#include <string>
#include <vector>

#include "tools/LevelSurvey.h"

namespace tools {

struct PlanStep {
    int Piece = -1;     // where the swipe is made: the bus has entered this piece
    Heading Way = Heading::Up;
    size_t RouteIndex = 0; // the place of Piece in the route
};

struct Plan {
    std::vector<PlanStep> Swipes;
    std::vector<int> Route; // every piece driven through, the start first
    float Distance = 0;     // world units, piece centre to piece centre
};

std::optional<Plan> Solve(const LevelSurvey& survey);

// "plan: Up at Road_10_03, ... — 38 of 50 units (76%)".
std::string DescribePlan(const LevelSurvey& survey, const Plan& plan, float budget);

} // namespace tools
