// A module of a few lines for the stand-in host's tests, built twice: as the shared library
// `sim_test_plugin` that the loader opens, and into the platform tests, which take its descriptor
// directly. It includes the plug-in interface only, as a real module does.
//
// Servers (the names are its own; "MENU_SimTest_" and then):
//   "QuadTool"    tool: a press and drag span a rectangle in the view plane, the release asks for
//                 a build, which writes it as one quad of surface "SimQuad"; a press with the
//                 alternate button answers test code 4 (keep and build a copy). Its two handles
//                 are the rectangle's corners. It draws the outline, a circle at the first corner
//                 and the text "quad".
//   "TrailTool"   tool: every press and drag asks for a rebuild, which writes one point at the
//                 cursor; the release answers test code 2 (accept).
//   "StubbornTool" tool: always answers test code 1; each build writes one point at the last
//                 press. A host must stop rebuilding it.
//   "NewSave"     command: runs "NEW", writes a triangle (0,0,0) (1,0,0) (0,1,0) through
//                 editBegin, ends the edit, then runs SAVE"<argument>" (the command record's
//                 argument, "newsave.obj" without one).
//   "SimTestType" polygon handler for type 'STST': draws each polygon as its closed outline.
// The descriptor with a wrong synchronisation word (SimTestPluginBadDescriptor, and the library
// `sim_test_plugin_badsync`) carries the same table.
#pragma once

#include "hostsdk/ModuleDescriptor.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SIM_TEST_TYPE VEMRO_HOST_ID('S', 'T', 'S', 'T')

// What the module saw, for the tests to check the host's calls.
typedef struct st_SimTestPluginStats {
    int startups;
    int shutdowns;
    int activations;
    int refusedVersions;
    int builds;
    int lastAdjustIndex;
    int draws;
    int wiresDrawn;
    int handlerInstances;
    int changes;
    int lastFlags;
    int lastModifiers;
} st_SimTestPluginStats;

st_HostModuleDescriptor const* SimTestPluginDescriptor(void);
st_HostModuleDescriptor const* SimTestPluginBadDescriptor(void);
st_SimTestPluginStats* SimTestPluginStatistics(void);

#ifdef __cplusplus
}
#endif
