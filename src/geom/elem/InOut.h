#pragma once

// Which way something faces at an edge or a loop of edges: in or out. The NURBS model's edge
// tangents take it (Nurbs::CalcEdgEndPntTan: in points into the edge from the end, out out of
// it at the end, any other value along the edge's own direction), and so do the smart mesh's
// loops (SMesh::CalculateLoops: the side of the selected edges a loop lies on, undecided until
// its turn or a loop across its edges decides). One definition for both, so that a file may
// use the two together.
enum e_InOut : int { e_InOutUndecided = -1, e_InOutIn = 0, e_InOutOut = 1 };
