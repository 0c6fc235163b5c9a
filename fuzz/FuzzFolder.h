#pragma once

// A folder of a fuzz run's own in the temporary folder, made when constructed and removed with
// everything in it when destroyed (a static one: when the run ends), as a run writes only into
// folders of its own.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class FuzzFolder {
public:
    explicit FuzzFolder(char const* prefix) {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / (std::string(prefix) + "-XXXXXX")).string();
        if (ec || ::mkdtemp(pattern.data()) == nullptr) std::abort();
        m_path = pattern;
    }
    FuzzFolder(FuzzFolder const&) = delete;
    FuzzFolder& operator=(FuzzFolder const&) = delete;
    ~FuzzFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }

    std::filesystem::path const& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
