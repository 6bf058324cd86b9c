#pragma once

#include "platform/foundation/Json.h"

#include <filesystem>
#include <string>

// What the stateful demo routes share: the bundled replies they start from, the upload keys they
// accept, and the files they keep their state in.
namespace devservice {

// The reply body a bundled demo file gives "METHOD path" (the last one when several do); null
// when none does.
Json demoBundledBody(const std::string& method, const std::string& path);
// A whole bundled demo document ("home.json" under resources/demo); an empty object when it is
// missing or is no object.
Json demoDocument(const std::string& name);
// A key of this service's upload host: letters, digits and "-" only, at most 80 characters.
bool demoIsUploadKey(const std::string& key);
// The file's bytes; empty when it cannot be read.
std::string demoReadFile(const std::filesystem::path& file);
// Written whole to a temporary file, then renamed over the old one, so a reader never sees half.
void demoWriteFile(const std::filesystem::path& file, const std::string& bytes);

}  // namespace devservice
