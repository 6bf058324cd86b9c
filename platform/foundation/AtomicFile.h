#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace foundation {

// Replaces `file` whole with `bytes`, so that a reader, a crash or a second writer never leaves a
// mix or a part: the bytes go to a temporary file of a unique name beside it (every byte, the
// flush to the disk and the close checked), which is then renamed over the old one. On any
// failure the old file stays as it was, the temporary is removed, and false is returned with the
// reason in `error`. The folder is made when missing. `ownerOnly`: the file is readable by its
// owner alone; otherwise a new file is readable by all and a replaced one keeps its permissions.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, bool ownerOnly,
                         std::string* error = nullptr);

}  // namespace foundation
