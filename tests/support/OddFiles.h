// Things at a path that are no regular file, made in a test's own temporary
// folder (never under /dev): what a settings path or a port name may turn
// out to be. Each returns false when this machine or user cannot make it.
#pragma once

#ifndef _WIN32

#include <filesystem>

namespace ics307 {

// A character device with the null device's numbers (1, 3); needs root.
bool MakeNullDeviceNode(const std::filesystem::path& path);
bool MakeFifo(const std::filesystem::path& path);
// A bound Unix socket; the socket file stays after the descriptor is closed.
bool MakeSocketFile(const std::filesystem::path& path);
bool MakeDirectory(const std::filesystem::path& path);

}  // namespace ics307

#endif
