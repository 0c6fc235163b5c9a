// Feeds arbitrary text to the stand-in host's script reader. A read must either fail with a
// message naming a line that exists, or give steps in line order whose values keep the reader's
// bounds (the runner relies on them: finite positions, layer numbers, drag step counts, plain
// save names). The sanitizers watch for out-of-bounds access, leaks and undefined behaviour.

#include "SimScript.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Aborts instead of using assert, so the check also holds in builds with NDEBUG and the fuzzer
// records the input as a crash.
void ScriptFuzzRequire(bool condition) {
    if (!condition) std::abort();
}

// The bound is inclusive and depends on the position's unit. The isfinite test is needed because a
// NaN compares false with any bound and would pass. A pixel position has no depth, so its third
// value must be 0.
bool ScriptFuzzPosOk(SimScriptPos const& p) {
    double const bound = p.world ? c_simScriptMaxWorld : c_simScriptMaxPixel;
    for (double v : p.v)
        if (!std::isfinite(v) || std::fabs(v) > bound) return false;
    return p.world || p.v[2] == 0;
}

// An empty list passes; the Layers step asks for a non-empty one itself.
bool ScriptFuzzLayersOk(std::vector<int> const& layers) {
    return std::all_of(layers.begin(), layers.end(),
                       [](int l) { return l >= 1 && l <= c_simScriptMaxLayer; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    int const lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
    SimScript const r = SimReadScript(text);
    if (!r.ok) {
        ScriptFuzzRequire(r.line >= 1 && r.line <= lines && r.steps.empty());
        ScriptFuzzRequire(r.message.rfind("line " + std::to_string(r.line) + ": ", 0) == 0);
        return 0;
    }
    ScriptFuzzRequire(r.steps.size() <= c_simScriptMaxSteps);
    // Lines count from 1, and the strict comparison below allows at most one step per line.
    int last = 0;
    bool inModal = false;
    for (SimStep const& s : r.steps) {
        ScriptFuzzRequire(s.line > last && s.line <= lines);
        last = s.line;
        ScriptFuzzRequire(ScriptFuzzPosOk(s.from) && ScriptFuzzPosOk(s.to));
        ScriptFuzzRequire(ScriptFuzzLayersOk(s.layers) && ScriptFuzzLayersOk(s.background));
        // Tested before the switch changes inModal, so a Modal step is judged as outside its block
        // and its End as inside.
        if (inModal)
            ScriptFuzzRequire(s.kind == SimStepKind::Set || s.kind == SimStepKind::Button ||
                              s.kind == SimStepKind::End);
        switch (s.kind) {
        case SimStepKind::Save:
            ScriptFuzzRequire(SimIsPlainFileName(s.text));
            break;
        case SimStepKind::Layers:
            ScriptFuzzRequire(!s.layers.empty());
            break;
        case SimStepKind::Drag:
            ScriptFuzzRequire(s.moves >= 1 && s.moves <= c_simScriptMaxDragSteps);
            ScriptFuzzRequire(s.from.world == s.to.world);
            break;
        case SimStepKind::Set:
            // Only a Set whose values are not text may carry several.
            ScriptFuzzRequire(!s.values.empty() && (!s.valueIsText || s.values.size() == 1));
            ScriptFuzzRequire(s.modal == inModal);
            break;
        case SimStepKind::Button:
            ScriptFuzzRequire(!s.text.empty() && s.modal == inModal);
            break;
        case SimStepKind::Modal:
            ScriptFuzzRequire(!inModal);
            inModal = true;
            break;
        case SimStepKind::End:
            ScriptFuzzRequire(inModal);
            inModal = false;
            break;
        case SimStepKind::Load:
        case SimStepKind::Activate:
        case SimStepKind::Command:
            ScriptFuzzRequire(!s.text.empty());
            break;
        default:
            break;
        }
    }
    // A script that ends with a Modal still open must have been refused by the reader.
    ScriptFuzzRequire(!inModal);
    return 0;
}
