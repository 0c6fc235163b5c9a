#pragma once

// What the end-to-end tests of the one-shot commands check alike. Include after ServerHostKit.h.

#include "SimMeshText.h"

#include <string>
#include <vector>

// Runs the script and answers the information lines it reported ("text / second").
inline std::vector<std::string> CmdInfos(ServerHost& h, std::string const& script) {
    std::size_t const from = h.host.Reports().size();
    EXPECT_TRUE(h.Run(script));
    std::vector<std::string> out;
    std::vector<std::string> const& r = h.host.Reports();
    for (std::size_t i = from; i < r.size(); ++i) {
        std::size_t const at = r[i].find("info: ");
        if (at != std::string::npos) out.push_back(r[i].substr(at + 6));
    }
    return out;
}

// The command refuses a second foreground layer: the layer stays as it was and the user is told.
inline void CmdExpectOneLayer(ServerHost& h, char const* server) {
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    std::size_t const reports = h.host.Reports().size();
    ASSERT_TRUE(h.Run("layers 1 2\nactivate " + std::string(server) + "\nlayers 1\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    ASSERT_GT(h.host.Reports().size(), reports);
    EXPECT_NE(h.host.Reports().back().find("error: Select only one foreground layer!"),
              std::string::npos);
}
