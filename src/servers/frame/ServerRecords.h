#pragma once

// The records families of tool servers share, over each server's own core tool T: the plain
// record of the tools that write straight into the selection (the transforms, the drawn roofs),
// over their working object W; the plain record of the tools that snap in the primary model
// itself and write into it (the stairs, the railing); the plain record of the tools that pick in
// the snap model only (the measures, the work plane on a face, the wall along picked edges); the
// curve tools (line, arc, circle,
// rectangle), which combine their curves with the selection's by the automatic curve boolean; and
// the solid primitives (box, cylinder, sphere, pipe, arc section), which add to or cut the
// selection's volumes by the automatic polygon boolean. A server's record derives from one and adds
// what is its own.

#include "servers/frame/AutoBoolCur.h"
#include "servers/frame/AutoBoolPol.h"
#include "servers/frame/ToolServer.h"

class Curs;

template <class T>
struct ServerCurveData {
    LwElements* primary;  // the selected elements of the primary layer; the sink of Build
    LwElements* snapMesh; // what the snapping engine searches
    GObj* work;           // over the primary model
    Curs* existing;       // the closed curves of the selection's planar groups
    Curs* fresh;          // the curves of the current build
    CSnap* snap;          // over the snap model, in the scene's slot
    T* tool;
    AutoBool_cur autobool;
    st_ServerCodes codes;
};

template <class T>
struct ServerSolidData {
    LwElements* primary;  // the selected elements of the primary layer; the sink of Build
    LwElements* snapMesh; // what the snapping engine searches
    GObj* work;           // over the primary model: its closed volumes are the boolean's
    CSnap* snap;          // over the snap model, in the scene's slot
    T* tool;
    AutoBool_pol autobool;
    st_ServerCodes codes;
};

template <class T, class W = GObj>
struct ServerToolData {
    LwElements* primary;  // the selection of the primary layer; the sink of Build
    LwElements* snapMesh; // what the snapping engine searches
    W* work;              // over the primary model
    CSnap* snap;          // over the snap model, in the scene's slot
    T* tool;
    st_ServerCodes codes;
};

template <class T>
struct ServerSnapToolData {
    LwElements* primary; // the layer read when it changed; the sink of Build
    CSnap* snap;         // over the primary model, in the scene's slot
    T* tool;
    st_ServerCodes codes;
};

template <class T>
struct ServerPickToolData {
    LwElements* snapMesh; // what the snapping engine searches
    CSnap* snap;          // over the snap model, in the scene's slot
    T* tool;
    st_ServerCodes codes;
};
