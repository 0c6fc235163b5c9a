#pragma once

// The one bound of what a single build of the module writes: a build whose points or faces
// would number more than c_build_budget is refused before it allocates anything, as the clones
// refuse more than a million copies. Each control of a panel keeps to its own range, but the
// product of a few of them with the spans or segments of a scene has no ceiling: a resolution
// of 512 over a railing of many spans, divisions per span squared over a patch of many spans.
// Without a bound such a build takes minutes or all the memory of the host.
//
// A builder estimates its count from the very numbers it will build with (the worst shape where
// the count depends on the geometry: a NURBS tessellation at spans x divisions^2), before any
// allocation, and builds nothing when BuildOverBudget says so; its server tells the user once,
// with BuildBudgetRefusal, naming the controls as the panel shows them and as a script sets them,
// and keeps the input (the chain, the selection, the picked patch).
//
// The counts are long double and every step saturates at c_build_count_cap, so that no product
// or sum of int-sized factors overflows, and a factor that is not a number counts as too many.
// Pure functions, any thread.

#include <initializer_list>
#include <string>

// The most points, and the most faces, one build writes. At this size a build takes a few
// seconds and about 2 GB in an optimised build (a patch frozen at 1.99 million points 2.2 s, a
// round pipe swept at 1.97 million 3.7 s, a spiral stair frozen at 1.95 million faces 4.0 s);
// twice as many would keep the host waiting and take memory a modest machine does not have.
inline constexpr long long c_build_budget = 2000000;

// Where the counts stop growing: far beyond the budget, far within any floating type's range.
inline constexpr long double c_build_count_cap = 1e30L;

// The product of the factors, saturated at c_build_count_cap; a negative factor counts as 0
// (nothing is built of it), one that is not a number as the cap. No factor gives 1.
long double BuildProduct(std::initializer_list<long double> factors);
// The sum, saturated the same way.
long double BuildSum(long double a, long double b);
// Whether a build of count points or faces is over the budget (a count that is not a number is).
bool BuildOverBudget(long double count);

// The one refusal text: the quoted controls, the parts of the scene they multiply ("the
// railing's spans"; none is an empty list) and the budget, e.g.
//   The product of "Sides per Seg" and the railing's spans is too large: the build would write
//   more than 2000000 points or faces. Nothing is built: ask for fewer through "Sides per Seg".
std::string BuildBudgetRefusal(std::initializer_list<char const*> controls,
                               std::initializer_list<char const*> scene);
