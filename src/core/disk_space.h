// core/disk_space.h
// Disk queries by drive letter, for the disk-space check of the installation folder.
#pragma once

#include <cstdint>

// Bytes per cluster of the drive (sectors per cluster times bytes per sector); -1 when the letter is not a
// letter or the system cannot tell.
int64_t ClusterSize(char drive);
// The disk's total free bytes (not only those available to this user); -1 when it cannot be determined.
// GetDiskFreeSpaceExA is looked up at run time, and GetDiskFreeSpaceA serves systems without it.
int64_t FreeSpace(char drive);
