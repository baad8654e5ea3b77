/*
 * Searches breadth first over pairs of a piece and the set of students picked up so far, so the
 * same piece may be passed again with more students aboard. Each move costs one cell, hence the
 * first arrival at the school is a shortest one. Solve then walks the predecessors back into a
 * route and reduces it to swipes, which DescribePlan prints.
 */
#include "tools/Solver.h"

#include <cstdio>
#include <deque>

namespace tools {

std::optional<Plan> Solve(const LevelSurvey& survey) {
    // The table below doubles with each student: 50 pieces and 3 students need 400 entries, while
    // 20 students need over 52 million.
    if (survey.Start < 0 || survey.School < 0 || survey.Stops.empty() || survey.Students.size() > 20) return std::nullopt;
    for (int at : survey.Students) {
        if (at < 0) return std::nullopt;
    }
    const size_t pieces = survey.Stops.size();
    auto pickedAt = [&](int piece) {
        unsigned mask = 0;
        for (size_t i = 0; i < survey.Students.size(); ++i) {
            if (survey.Students[i] == piece) mask |= 1u << i;
        }
        return mask;
    };
    const unsigned all = survey.Students.empty() ? 0 : (1u << survey.Students.size()) - 1;
    const size_t states = pieces << survey.Students.size();
    // Holds the key of the state before: -2 means not reached yet, -1 marks the start.
    std::vector<int> from(states, -2);
    // With 50 pieces, piece 7 and mask 2 give key 107; 107 % 50 yields the piece again when the
    // route is rebuilt.
    auto key = [&](int piece, unsigned mask) { return (static_cast<size_t>(mask) * pieces) + static_cast<size_t>(piece); };

    std::deque<std::pair<int, unsigned>> queue;
    unsigned first = pickedAt(survey.Start);
    from[key(survey.Start, first)] = -1;
    queue.emplace_back(survey.Start, first);
    std::optional<size_t> goal;
    while (!queue.empty() && !goal) {
        auto [piece, mask] = queue.front();
        queue.pop_front();
        const RoadStop& stop = survey.Stops[static_cast<size_t>(piece)];
        for (size_t h = 0; h < 4; ++h) {
            int next = stop.Next[h];
            if (!stop.Open[h] || next < 0) continue;
            // Students on the piece being entered count before the school test, so one waiting at
            // the school itself is no obstacle.
            unsigned m = mask | pickedAt(next);
            if (next == survey.School && m != all) continue; // arriving early loses
            size_t k = key(next, m);
            if (from[k] != -2) continue;
            from[k] = static_cast<int>(key(piece, mask));
            if (next == survey.School) {
                goal = k;
                break;
            }
            queue.emplace_back(next, m);
        }
    }
    if (!goal) return std::nullopt;

    Plan plan;
    for (size_t k = *goal;;) {
        // The walk runs from goal to start, so each piece goes in at the front.
        plan.Route.insert(plan.Route.begin(), static_cast<int>(k % pieces));
        if (from[k] == -1) break;
        k = static_cast<size_t>(from[k]);
    }
    plan.Distance = static_cast<float>(plan.Route.size() - 1) * survey.CellSize;
    for (size_t i = 0; i + 1 < plan.Route.size(); ++i) {
        const RoadStop& stop = survey.Stops[static_cast<size_t>(plan.Route[i])];
        Heading way = Heading::Up;
        for (int h = 0; h < 4; ++h) {
            if (stop.Next[static_cast<size_t>(h)] == plan.Route[i + 1]) way = static_cast<Heading>(h);
        }
        // The bus keeps its heading until the next swipe, so a step is added only where the way
        // changes: Up, Up, Right gives two swipes.
        if (plan.Swipes.empty() || plan.Swipes.back().Way != way) plan.Swipes.push_back({plan.Route[i], way, i});
    }
    return plan;
}

std::string DescribePlan(const LevelSurvey& survey, const Plan& plan, float budget) {
    std::string text = "plan:";
    for (const PlanStep& step : plan.Swipes) {
        text += std::string(" ") + SwipeId(step.Way) + " at " + survey.Stops[static_cast<size_t>(step.Piece)].Piece->Name() + ",";
    }
    // Drops the comma after the last swipe.
    if (!plan.Swipes.empty()) text.pop_back();
    char tail[96];
    std::snprintf(tail, sizeof tail, "; %.1f of %.1f units (%.0f%%)", static_cast<double>(plan.Distance), static_cast<double>(budget),
                  budget > 0 ? 100.0 * static_cast<double>(plan.Distance / budget) : 0.0);
    return text + tail;
}

} // namespace tools
