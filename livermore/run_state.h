// The one record every part of the Livermore loops benchmark shares: the
// run's settings, the counters that drive calibration and repetitions, the
// timing values and the result tables indexed [part][kernel].
#pragma once
#include <cstdint>
#include <cstdio>

// The three data-size parts are rows 0 to 2; column 0 of every table belongs to
// the pseudo-kernel 0 of the overhead measurement, so kernels index directly.
const int partCount = 3;
const int kernelCount = 24;
const int kernelSlots = kernelCount + 1;

struct RunStateRecord {
    double runSeconds;        // target time per kernel and part: 1 s, or 1 to 60
    int reliabilityMode;      // set when the command line gives a run time
    FILE* logFile;            // the open results log
    char dateText[32];        // latest local time text, newline-terminated

    int part;                 // current part, 0 to 2
    int phase;                // -20.. during calibration, 0 after, 1 measured
    int repeatScale;          // multiplies every kernel's base repeat
    int repeat;               // repetitions per pass of the current kernel
    int span;                 // loop length n of the current kernel
    int kernel16Span;         // kernel 16's span in this part (its tables)
    double flopsPerIteration; // operations of one inner iteration
    double referenceChecksum; // reference for the accuracy column

    int callCount;            // endOfRepetition calls in the current pass
    int passCount;            // passes done; 0 whenever no kernel is running
    int checkEveryPass;       // checksum and verify every pass (reliability)
    int64_t startCount;       // counter reading at the start of the timing
    double overheadPerCall;   // seconds of one endOfRepetition call
    double lastSeconds;       // the latest measured elapsed time

    int passes[partCount][kernelSlots];
    double checksum[partCount][kernelSlots];
    int accuracyDigits[partCount][kernelSlots];
    double seconds[partCount][kernelSlots];
    double flops[partCount][kernelSlots];
    double mflops[partCount][kernelSlots];
    int opsPerIteration[kernelSlots];
    int baseRepeat[partCount][kernelSlots];
    int spanUsed[partCount][kernelSlots];

    double firstChecksum[partCount][kernelSlots];  // what later passes must give
    int loopErrors;           // differences of the current kernel (reliability)
    int errorCount;           // differences of the whole run (reliability)
    int nonStandardSeen;      // a first pass differed from the expected table
};
extern RunStateRecord RunState;

// Puts the record back to its load-time state (defaults included); the
// program itself never needs it, tests start each case from it.
void resetRunState();
