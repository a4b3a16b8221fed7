#pragma once

#include <QString>

#include <optional>

// The machine, process and application facts written under the start banner
// of every run and at the top of the diagnostic report. Everything here reads
// the system afresh, never fails and may be called from any thread; a value
// that cannot be read shows as "?" (or its documented fallback).
namespace SystemInformation {

enum class ByteCountStyle {
    memory, // binary multiples (1 KB = 1024 bytes), for RAM figures
    file,   // decimal multiples (1 KB = 1000 bytes), for disk figures
};

// "512 字节", "734 KB", "12.3 MB", "7.75 GB": whole KB, one decimal for MB,
// two for GB and above, trailing zeros dropped.
QString byteCountText(qint64 bytes, ByteCountStyle style);

// The lines of the start banner, joined by line feeds, without a final one.
// `logDirectory` is the folder shown on the "日志目录" line.
// The CMake build type this program was compiled as ("RelWithDebInfo" …).
QString buildType();

QString systemInfoLines(const QString &logDirectory);
// The same for the shared log writer's folder.
QString systemInfoLines();

// One line: threads, open descriptors, memory and thermal state.
QString resourceSnapshot();

// The number of names listed in /dev/fd, or nothing when it cannot be listed.
std::optional<int> countOpenDescriptors();

} // namespace SystemInformation
