// `luvora-levels generated`: plays generated mazes with the solver to show they can be won.
#pragma once

namespace luvora::tools {

struct GeneratedCheckOptions {
    int seeds = 100;     ///< how many seeds, from `first` on
    int first = 0;       ///< the first seed
    int balls = 1;       ///< balls chosen on the endless panel (a new player's choice)
    double budget = 60;  ///< seconds of search per maze
    int plays = 0;       ///< plays of search per maze instead of seconds; 0 = the seconds decide
    int jobs = 0;        ///< threads; 0 = one per core
    bool verbose = false;
};

/// Solves each seed's maze headless through the "DailyMaze" scene, prints a line per maze in
/// seed order and then "N of M won"; returns 0 when every maze was won.
int CheckGenerated(const GeneratedCheckOptions& options);

}  // namespace luvora::tools
