// The bookkeeping after every repetition of a kernel: pass counting,
// restoring overwritten inputs, checksums, timing, rates and the result line.
#pragma once
#include <cstdint>
#include <string>

// Called after every execution of a kernel body (kernel 1 to 24, or 0 for
// the driver's overhead measurement). Leaves callCount equal to repeat when
// the kernel's last pass is done, and resets it to 0 between passes.
int endOfRepetition(int kernel);
// Sets accuracyDigits[part][kernel] from the checksum and referenceChecksum.
void computeAccuracy(int kernel);

// Pure parts, for tests.
// Digits in which `checksum` agrees with `reference`: 0 for opposite signs,
// 16 when equal, else the rounded magnitude of log10 |1 - smaller / larger|.
int accuracyDigitsOf(double reference, double checksum);
// The kernel's checksum over the current KernelData, for span n.
double kernelChecksum(int kernel, int n);
// Floating-point operations of one pass of `repeat` executions.
double passOperations(int kernel, int n, int repeat, double flopsPerIteration);
// The console line of one kernel's result, newline included.
std::string resultLineText(int kernel, int baseRepeat, int passes, int ops,
                           double flops, double seconds, double mflops, int span,
                           double checksum, int digits);
