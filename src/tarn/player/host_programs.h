#pragma once

namespace corvane::tarn {

// What kinds of program this machine can start: Test Built Disc runs the
// disc's own 32-bit player under wine only where 32-bit code runs at all.

// True where 32-bit x86 programs run: always on Windows; elsewhere when the
// kernel executes a tiny 32-bit program (some kernels are built without
// 32-bit support). Asked once, then remembered.
bool Runs32BitPrograms();

} // namespace corvane::tarn
