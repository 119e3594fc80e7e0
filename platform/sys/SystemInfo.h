// Texts about the machine for the diagnostic log.
#pragma once

#include <QString>
#include <cstdint>

// Name and version of the operating system, kernel release and word size, for example
// "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64, 64-bit".
QString OperatingSystemText();
// The first display device: its driver and PCI vendor and device numbers; "unknown" when there is none.
QString DisplayDeviceText();
// The processor's name ("model name" of /proc/cpuinfo); empty when it cannot be read.
QString ProcessorNameText();
// Available and total physical memory in MiB (/proc/meminfo); false when they cannot be read.
bool PhysicalMemoryMiB(int64_t& available, int64_t& total);
