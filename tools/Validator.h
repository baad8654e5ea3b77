#pragma once
// The level validator: every shipped level against the scene conventions the game relies on,
// the boot object's GameConfig arrays, and the solver (a winning drive within the budget).

#include <string>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/core/Node.h"

namespace tools {

// The per-level numbers of the main scene's GameConfig.
struct LevelBudgets {
    std::vector<float> LevelDis;
    std::vector<float> LevelRemainDis;
    size_t CameraArgs = 0;
};

// Reads the GameConfig of the main scene's file; problems go to `problems`.
LevelBudgets ReadBudgets(const std::string& scenePath, std::vector<std::string>& problems);

// Node names, components, tags, layers and markers of one live level; one line per problem.
void CheckLevelConventions(engine::Node& level, const std::string& source, std::vector<std::string>& problems);

struct LevelReport {
    std::string Path;
    std::vector<std::string> Problems;
    std::string Plan; // the solver's plan against the budget, when one was found
    float PlanDistance = 0;
    float Budget = 0;
};

// One level prefab as level number n (1-based), instantiated into a world of its own.
LevelReport ValidateLevel(const engine::Prefab* prefab, const std::string& path, int n, const LevelBudgets& budgets);

// Loads "Prefabs/Levels/Level_0<n>" for n = 1..levels, each into a world of its own.
std::vector<LevelReport> ValidateLevels(int levels, const LevelBudgets& budgets);

// `schoolrun --validate`: prints a report, returns the exit code (0 when every level passes).
int RunValidator(const std::string& contentFolder);

} // namespace tools
