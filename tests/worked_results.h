#pragma once

// The worked results, worked out by hand from the force formulas and written with two
// decimals: the force formulas' suite checks core's values against them, the result model's
// suite the model's, and the main window's suite takes its inputs from them.

namespace worked {

struct Row
{
    const char *name;
    // The four inputs as typed into the window (a comma or a point as decimal mark).
    const char *entry, *exit, *tension, *weight;
    // Vertical, horizontal, total, the three halves, the factor.
    const char *results[7];
};

inline constexpr Row rows[] = {
    {"defaults",
     "0",
     "90",
     "100",
     "100",
     {"200.00", "100.00", "223.61", "100.00", "50.00", "111.80", "1.00"}},
    {"entry 30 exit 60",
     "30",
     "60",
     "100",
     "50",
     {"86.60", "136.60", "161.74", "43.30", "68.30", "80.87", "0.73"}},
    {"negative entry",
     "-30",
     "45",
     "250",
     "80",
     {"381.78", "393.28", "548.11", "190.89", "196.64", "274.06", "0.64"}},
    {"half wrap gives the smallest factor",
     "0",
     "0",
     "100",
     "100",
     {"100.00", "200.00", "223.61", "50.00", "100.00", "111.80", "0.50"}},
    {"straight web is in the dead band",
     "0",
     "180",
     "100",
     "100",
     {"100.00", "0.00", "100.00", "50.00", "0.00", "50.00", "<0.5 or >30"}},
    {"last factor before the dead band",
     "0",
     "165",
     "100",
     "100",
     {"125.88", "3.41", "125.93", "62.94", "1.70", "62.96", "29.35"}},
    {"first angle in the dead band",
     "0",
     "166",
     "100",
     "100",
     {"124.19", "2.97", "124.23", "62.10", "1.49", "62.11", "<0.5 or >30"}},
    {"negative side before the dead band",
     "180",
     "15",
     "100",
     "100",
     {"125.88", "-3.41", "125.93", "62.94", "-1.70", "62.96", "29.35"}},
    {"negative side in the dead band",
     "180",
     "14",
     "100",
     "100",
     {"124.19", "-2.97", "124.23", "62.10", "-1.49", "62.11", "<0.5 or >30"}},
    {"comma tension with exact halves",
     "0",
     "90",
     "100,25",
     "0",
     {"100.25", "100.25", "141.77", "50.12", "50.12", "70.89", "1.00"}},
    {"zero tension keeps the sign of the factor",
     "180",
     "90",
     "0",
     "100",
     {"100.00", "-0.00", "100.00", "50.00", "-0.00", "50.00", "1.00"}},
    {"angles with a point",
     "12.5",
     "90.0",
     "100",
     "100",
     {"178.36", "97.63", "203.33", "89.18", "48.81", "101.66", "1.02"}},
};

} // namespace worked
