#pragma once

// A file layer under the database cipher that counts every write point (xWrite, xTruncate,
// xSync, xDelete) and, from a chosen count on, either ends the process at once (a kill
// after that write) or makes the writes fail (a disk error).
namespace countingvfs {

enum class Mode {
    Count,  // only count
    Exit,   // _exit(kKilledStatus) right after write point N has been done
    Fail,   // write point N and every later one fail with an I/O error
};

constexpr int kKilledStatus = 77;

// Registers the layer once (wrapping "unix") and a cipher layer over it as the default
// file layer, so every connection opened afterwards goes through it. False on failure.
bool install();

// Resets the count and arms the layer. N counts from 1.
void arm(Mode mode, long n);
// Write points seen since the last arm().
long count();

}  // namespace countingvfs
