/*
 * Checks levels without playing them and gathers problems as lines of text, so one run can report
 * many. RunValidator sets the content root, loads the layer table and reads the budgets from the
 * main scene, then has ValidateLevels load each prefab. ValidateLevel compares the budgets,
 * instantiates the level, checks its nodes with CheckLevelConventions, and passes it through
 * SurveyLevel to Solve. A level passes when its list of problems is empty. The layer table has to
 * be loaded first, because the checks look up layers by name.
 */
#include "tools/Validator.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <exception>

#include "engine/content/LayerSettings.h"
#include "engine/content/Prefab.h"
#include "engine/content/Resource.h"
#include "engine/core/Component.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/CarControl.h"
#include "game/StudentControl.h"
#include "tools/LevelSurvey.h"
#include "tools/Solver.h"

namespace tools {

namespace {

bool HasType(const engine::Node& node, const std::string& type) {
    for (engine::Component* c : node.GetComponents<engine::Component>()) {
        if (type == c->TypeName()) return true;
    }
    return false;
}

// Looks at the node's own colliders, not at those of its children.
bool HasTrigger(const engine::Node& node) {
    for (engine::Collider* c : node.GetComponents<engine::Collider>()) {
        if (c->IsTrigger()) return true;
    }
    return false;
}

// Walks the whole subtree. The layer and the collider must be on the same node, and found is only
// ever set to true, so the caller starts it at false.
void FindLayer(engine::Node& node, int layer, bool& found) {
    if (node.Layer() == layer && !node.GetComponents<engine::Collider>().empty()) found = true;
    for (engine::Node* child : node.Children()) FindLayer(*child, layer, found);
}

} // namespace

static void ReadBudgetsFrom(const engine::json::Value& scene, const std::string& scenePath, LevelBudgets& budgets,
                            std::vector<std::string>& problems);

LevelBudgets ReadBudgets(const std::string& scenePath, std::vector<std::string>& problems) {
    LevelBudgets budgets;
    std::ifstream in(scenePath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string why = "cannot be read";
    const std::optional<engine::json::Value> parsed = in ? engine::json::Parse(text.str(), why) : std::nullopt;
    if (!parsed) {
        problems.push_back(scenePath + ": " + why);
        return budgets;
    }
    // A JSON accessor may throw on an unexpected type; numbers read before that stay in budgets
    // and the failure becomes one more problem.
    try {
        ReadBudgetsFrom(*parsed, scenePath, budgets, problems);
    } catch (const std::exception& e) {
        problems.push_back(scenePath + ": " + engine::json::ErrorText(e));
    }
    return budgets;
}

static void ReadBudgetsFrom(const engine::json::Value& scene, const std::string& scenePath, LevelBudgets& budgets, std::vector<std::string>& problems) {
    const engine::json::Value* config = nullptr;
    std::string where;
    // A lambda cannot name itself, so it is handed itself as self. The pointer grows on the way
    // down, for instance /children/0/components/1, to place later messages. If several GameConfig
    // components exist, the last one visited wins; a node's own components come before its
    // children.
    auto walk = [&](auto& self, const engine::json::Value& node, const std::string& pointer) -> void {
        if (node.contains("components")) {
            for (size_t i = 0; i < node["components"].size(); ++i) {
                if (node["components"][i].value("type", "") == "GameConfig") {
                    config = &node["components"][i];
                    where = pointer + "/components/" + std::to_string(i);
                }
            }
        }
        if (node.contains("children")) {
            for (size_t i = 0; i < node["children"].size(); ++i) self(self, node["children"][i], pointer + "/children/" + std::to_string(i));
        }
    };
    walk(walk, scene, "");
    if (!config) {
        problems.push_back(scenePath + ": no GameConfig on the boot object");
        }
    auto floats = [&](const char* name, std::vector<float>& out) {
        if (!config->contains(name) || !(*config)[name].is_array()) {
            problems.push_back(scenePath + ": " + where + "/" + name + ": expected a list of numbers");
                }
        // An entry that is not a number becomes -1, which keeps later entries at their level's
        // index; ValidateLevel then refuses that level, since both budget checks reject negatives.
        for (const auto& v : (*config)[name]) out.push_back(v.is_number() ? v.get<float>() : -1.0f);
    };
    floats("LevelDis", budgets.LevelDis);
    floats("LevelRemainDis", budgets.LevelRemainDis);
    // Just the count is kept. It stays 0 when the list is absent, so ValidateLevel also reports a
    // missing pose for each level.
    if (config->contains("cameraArgs") && (*config)["cameraArgs"].is_array()) budgets.CameraArgs = (*config)["cameraArgs"].size();
    else problems.push_back(scenePath + ": " + where + "/cameraArgs: expected one camera pose per level");
}

void CheckLevelConventions(engine::Node& level, const std::string& source, std::vector<std::string>& problems) {
    auto problem = [&](const std::string& where, const std::string& what) { problems.push_back(source + ": " + where + ": " + what); };
    // Reports a missing node and returns null, so the if around each group of checks skips them
    // and one missing node does not bring a string of further errors.
    auto need = [&](const std::string& path) {
        engine::Node* n = level.Find(path);
        if (!n) problem(path, "missing node");
        return n;
    };
    if (engine::Node* bus = need("SchoolBus")) {
        if (auto* car = bus->GetComponent<CarControl>()) {
            engine::Node* start = car->StartPos.Get();
            int roadLayer = engine::Layers::NameToLayer("Road");
            // The order matters: each test relies on the ones before, so the start and its parent
            // are known to exist when used, and at most one StartPos problem is reported. The last
            // test compares x and z and ignores height: 0.2 off passes, 0.4 does not.
            if (!start) problem("SchoolBus/CarControl/StartPos", "not set: the first turn needs the start marker");
            else if (!start->Parent() || start->Parent()->Layer() != roadLayer || start->Parent()->Child(0) != start)
                problem("SchoolBus/CarControl/StartPos", "must be the marker (first child) of a road piece");
            else if (std::abs(start->Position().x - bus->Position().x) > 0.3f || std::abs(start->Position().z - bus->Position().z) > 0.3f)
                problem("SchoolBus/CarControl/StartPos", "the start marker is not under the bus");
            if (!car->aniEvent) problem("SchoolBus/CarControl/aniEvent", "not set: the level would never start");
            if (!car->CarApearEffect) problem("SchoolBus/CarControl/CarApearEffect", "not set");
            if (!car->ArriveEffect) problem("SchoolBus/CarControl/ArriveEffect", "not set");
            if (car->carSpeed <= 0) problem("SchoolBus/CarControl/carSpeed", "must be above 0");
        } else {
            problem("SchoolBus", "needs a CarControl");
        }
        if (!HasTrigger(*bus)) problem("SchoolBus", "needs a trigger volume");
        need("SchoolBus/hitzone");
        bool model = false;
        // Both components must be on the same child; one on each of two children does not count.
        for (engine::Node* child : bus->Children()) model = model || (HasType(*child, "Animator") && HasType(*child, "AniEventManager"));
        if (!model) problem("SchoolBus", "needs a model child with an Animator and an AniEventManager");
    }
    if (engine::Node* npc = need("NPC")) {
        // Each child of NPC is taken as a student group. An NPC node without children passes here.
        for (engine::Node* group : npc->Children()) {
            std::string where = "NPC/" + group->Name();
            if (group->ChildCount() == 0 || group->Child(0)->Name() != "Student") {
                problem(where, "the first child must be the model \"Student\"");
            } else {
                engine::Node* model = group->Child(0);
                if (!HasType(*model, "Animator")) problem(where + "/Student", "needs an Animator");
                if (auto* idle = model->GetComponent<StudentControl>()) {
                    if (!idle->animator || !idle->aniEventManager)
                        problem(where + "/Student/StudentControl", "needs its animator and aniEventManager set");
                    if (idle->Changetime <= 0) problem(where + "/Student/StudentControl/Changetime", "must be above 0");
                } else {
                    problem(where + "/Student", "needs a StudentControl");
                }
                if (!HasType(*model, "AniEventManager")) problem(where + "/Student", "needs an AniEventManager");
            }
            bool trigger = false, jt = false;
            for (engine::Node* child : group->Children()) {
                // Tag and trigger must be on the same direct child.
                trigger = trigger || (child->Tag() == "Student" && HasTrigger(*child));
                jt = jt || child->Name() == "jt";
            }
            if (!trigger) problem(where, "needs a direct child tagged \"Student\" with a trigger volume");
            if (!jt) problem(where, "needs a child \"jt\"");
        }
    }
    if (engine::Node* clock = need("TimeColock")) {
        if (clock->ActiveSelf()) problem("TimeColock", "must be inactive at load (the level shows it 0.3 s later)");
        if (!HasType(*clock, "Animator")) problem("TimeColock", "needs an Animator");
        if (engine::Node* time = need("TimeColock/Canvas/Time")) {
            if (!HasType(*time, "Image")) problem("TimeColock/Canvas/Time", "needs an Image");
        }
    }
    if (engine::Node* school = need("Env/School")) {
        if (!HasType(*school, "Animator")) problem("Env/School", "needs an Animator");
        // The school node itself or a direct child may carry the trigger, but the tag must be on
        // that same node; deeper nodes are not searched.
        bool trigger = school->Tag() == "School" && HasTrigger(*school);
        for (engine::Node* child : school->Children()) trigger = trigger || (child->Tag() == "School" && HasTrigger(*child));
        if (!trigger) problem("Env/School", "needs a trigger volume tagged \"School\"");
    }
    bool obstacles = false;
    FindLayer(level, engine::Layers::NameToLayer("Obstract"), obstacles);
    if (!obstacles) problem(level.Name(), "no obstacle colliders on the layer \"Obstract\"");
}

LevelReport ValidateLevel(const engine::Prefab* prefab, const std::string& path, int n, const LevelBudgets& budgets) {
    LevelReport report;
    report.Path = path;
    // Level n uses entry n - 1. For n = 0 the conversion wraps to a huge index, which the bounds
    // checks below report.
    const size_t i = static_cast<size_t>(n - 1);
    // When no budget is found report.Budget stays 0, and the later comparisons take 0 as unknown
    // and skip.
    if (i >= budgets.LevelDis.size() || budgets.LevelDis[i] <= 0)
        report.Problems.push_back(path + ": GameConfig.LevelDis has no positive budget for level " + std::to_string(n));
    else report.Budget = budgets.LevelDis[i];
    // The warning distance may be 0 but must be smaller than the budget: with a budget of 60, 59
    // passes and 60 is reported.
    if (i >= budgets.LevelRemainDis.size() || budgets.LevelRemainDis[i] < 0 ||
        (report.Budget > 0 && budgets.LevelRemainDis[i] >= report.Budget))
        report.Problems.push_back(path + ": GameConfig.LevelRemainDis needs a warning below the budget for level " + std::to_string(n));
    if (i >= budgets.CameraArgs) report.Problems.push_back(path + ": GameConfig.cameraArgs has no end pose for level " + std::to_string(n));

    engine::World world;
    engine::Node* level = prefab ? prefab->Instantiate(world, nullptr) : nullptr;
    if (!level) {
        report.Problems.push_back(path + ": the level does not load (see the error above)");
        return report;
    }
    CheckLevelConventions(*level, path, report.Problems);
    // The survey and the solver run even after convention problems, so their findings appear in
    // the same report.
    LevelSurvey survey = SurveyLevel(*level, path);
    report.Problems.insert(report.Problems.end(), survey.Problems.begin(), survey.Problems.end());
    if (auto plan = Solve(survey)) {
        report.PlanDistance = plan->Distance;
        report.Plan = DescribePlan(survey, *plan, report.Budget);
        // The plan stays in the report even when it is too long; a drive exactly as long as the
        // budget passes.
        if (report.Budget > 0 && plan->Distance > report.Budget)
            report.Problems.push_back(path + ": the shortest winning drive (" + std::to_string(plan->Distance) +
                                      ") is longer than the budget");
    } else {
        report.Problems.push_back(path + ": no drive picks up every student and then reaches the school");
    }
    // The report holds just text and numbers, so it stays valid after the scene is gone.
    world.ClearScene();
    return report;
}

std::vector<LevelReport> ValidateLevels(int levels, const LevelBudgets& budgets) {
    std::vector<LevelReport> reports;
    for (int n = 1; n <= levels; ++n) {
        std::string path = "Prefabs/Levels/Level_0" + std::to_string(n);
        auto prefab = engine::Resources::Load<engine::Prefab>(path);
        // A null prefab is passed on, and ValidateLevel turns it into a problem, so there is still
        // one report per level.
        reports.push_back(ValidateLevel(prefab.get(), path, n, budgets));
    }
    return reports;
}

int RunValidator(const std::string& contentFolder) {
    engine::Resources::SetRoot(contentFolder);
    std::vector<std::string> problems;
    if (!engine::LoadLayerSettings()) problems.push_back("ProjectSettings/Layers: the layer table does not load");
    LevelBudgets budgets = ReadBudgets(contentFolder + "/Scenes/Main.prefab.json", problems);
    bool ok = problems.empty();
    for (const std::string& p : problems) std::printf("FAIL %s\n", p.c_str());
    // Levels are checked even when the scene or the layers failed, so their problems are listed
    // too, but ok is already false.
    for (const LevelReport& r : ValidateLevels(2, budgets)) {
        for (const std::string& p : r.Problems) std::printf("FAIL %s\n", p.c_str());
        if (r.Problems.empty()) std::printf("ok   %s: %s\n", r.Path.c_str(), r.Plan.c_str());
        ok = ok && r.Problems.empty();
    }
    std::printf(ok ? "every level passes\n" : "some levels need work\n");
    return ok ? 0 : 1;
}

} // namespace tools
