#pragma once

// The work plane's automatic placement aligns the plane to the polygon or surface under the
// cursor through the scene's snapping engine. The work plane lives below the engine, so it
// calls through a hook that the tool framework sets here.

class BEvent;
class Scene;
class Ucs;

// Aligns ucs to what the scene's snapping engine finds under the event; false when the scene
// has no engine or it finds nothing.
bool UcsSnapPick(Ucs& ucs, BEvent const& event, Scene& scene);

// Sets the work plane's hook to UcsSnapPick.
void InstallUcsSnapPick();
