#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace foundation {

// Replaces `file` whole with `bytes`, so that a reader, a crash or a second writer never leaves a
// mix or a part: the bytes go to a temporary file of a unique name beside it (every byte, the
// flush to the disk and the close checked), which is then renamed over the old one, and the folder
// is flushed so that the rename lasts too. On any failure before the rename the old file stays as
// it was, the temporary is removed, and false is returned with the reason in `error`. Once the
// rename is done the file holds the new bytes and the write has happened: a failed flush of the
// folder after it is logged, and true is returned. The folder is made when missing. `ownerOnly`:
// the file is readable by its owner alone; otherwise a new file is readable by all and a replaced
// one keeps its permissions. The temporaries that writers of the same file left when their process ended
// mid-write are removed first.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, bool ownerOnly,
                         std::string* error = nullptr);

// Removes the temporaries of `file` ("<file>.tmp.XXXXXX") that no live writer holds: a writer
// holds a lock on its temporary from its creation until the rename, and the lock ends with the
// writer's process. For a reader of the file at start. Returns how many were removed.
int removeStaleTemporaries(const std::filesystem::path& file);

// For tests: when set, stands in for the flush of the folder after the rename, answering 0 or the
// error number of a failed flush.
inline int (*folderFlushForTests)(const std::filesystem::path& folder) = nullptr;

}  // namespace foundation
