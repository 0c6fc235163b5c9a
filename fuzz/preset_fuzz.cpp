// Feeds arbitrary bytes to the preset popup as the contents of the one preset file in an
// option set's preset folder, and loads it. The first byte chooses the option set's class (a
// string, a parameter, a string list or a tagged point cell); the rest is the file. A preset
// that fails to load must leave the option set exactly as it was; one that loads must leave a
// set that writes a stream a new set of the class reads back to the same bytes.

#include "ChunkFileFuzz.h"

#include "cell/ContainerCells.h"
#include "cell/ParamCells.h"
#include "cell/PointCell.h"
#include "cell/ValueCells.h"
#include "sys/PresetPopupCellManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

constexpr unsigned long long c_preset_fuzz_keys[] = {
    StringCell::c_skey,
    DblParamCell::c_skey,
    StringContCell::c_skey,
    Vec3DIoCell::c_skey,
};

std::string s_preset_fuzz_root;

const char* PresetFuzzRoot() {
    return s_preset_fuzz_root.c_str();
}

void RemovePresetFuzzFolder() {
    std::error_code ec;
    std::filesystem::remove_all(s_preset_fuzz_root, ec);
}

// A preset folder of its own under the system's temporary folder, made once per process and
// removed when it ends.
bool StartPresetFuzzFolder() {
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::temp_directory_path(ec) /
                                       ("vemro_preset_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Fuzz", ec);
    s_preset_fuzz_root = root.string();
    PresetPopupCellManager::SetPresetPathSource(&PresetFuzzRoot);
    std::atexit(&RemovePresetFuzzFolder);
    return !ec;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    static bool const started = StartChunkFuzzRegistry() && StartPresetFuzzFolder();
    Require(started);
    if (size < 1) return 0;
    constexpr std::size_t classes = sizeof(c_preset_fuzz_keys) / sizeof(c_preset_fuzz_keys[0]);
    const unsigned long long key = c_preset_fuzz_keys[data[0] % classes];
    std::unique_ptr<Cell> owner(Cell::CreateBySKey(key));
    Require(owner != nullptr);

    const std::string file = s_preset_fuzz_root + "/Fuzz/preset.vemro";
    {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        Require(f != nullptr);
        if (size > 1) Require(std::fwrite(data + 1, 1, size - 1, f) == size - 1);
        Require(std::fclose(f) == 0);
    }

    PresetPopupCellManager popup(*owner, "Fuzz");
    popup.PopupRefreshName();
    Require(popup.PopupCount() == 3);
    const FuzzBytes before = ExportedBytes(*owner);
    if (!popup.LoadPreset(0)) {
        Require(ExportedBytes(*owner) == before);
        return 0;
    }
    const FuzzBytes after = ExportedBytes(*owner);
    MemBlock stream(64);
    MemBlockW writer(stream);
    if (!after.empty()) writer.WriteNextRaw(after.data(), after.size());
    MemBlockR reader(stream);
    std::unique_ptr<Cell> back(Cell::CreateBySKey(key));
    Require(back != nullptr && back->Import(reader, c_cell_data_version));
    Require(ExportedBytes(*back) == after);
    return 0;
}
