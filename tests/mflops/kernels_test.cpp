// The kernels and the pass loop of all three builds: the published first
// results, the arithmetic against an independent reference, every pass over
// every word, and results that do not depend on the number of threads.
#include <gtest/gtest.h>
#include <omp.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mflops/kernels.h"
#include "mflops/mflops_run.h"

namespace {

struct BuildCase {
    const char* name;
    const MflopsKernelSet* set;
    int evaluates_in_double;
    int uses_openmp;
};
const BuildCase build_cases[] = {
    {"MflopsSSE32", &mflops_sse32::kernel_set, 0, 0},
    {"MflopsOMP32", &mflops_omp32::kernel_set, 1, 1},
    {"MflopsOMP64", &mflops_omp64::kernel_set, 0, 1},
};

const int32_t table_passes[3] = {2500, 250, 25};
// First words after the default pass counts, printed with "%10.6f", for
// kernel_2, kernel_8, kernel_32 (rows) at 2500, 250, 25 passes (columns).
const char* const single_results[3][3] = {
    {"  0.929538", "  0.992550", "  0.999250"},
    {"  0.957117", "  0.995517", "  0.999549"},
    {"  0.890211", "  0.988082", "  0.998796"},
};
const char* const double_evaluated_results[3][3] = {
    {"  0.929475", "  0.992543", "  0.999249"},
    {"  0.957164", "  0.995525", "  0.999550"},
    {"  0.890377", "  0.988102", "  0.998799"},
};

std::string printed(float value) {
    char text[32];
    snprintf(text, sizeof(text), "%10.6f", value);
    return text;
}

// The expressions written out term by term from the constants, apart from
// the kernels' own code: sum of (x + k[2t+1]) * k[2t+2], terms alternately
// subtracted and added, left to right, every operation in Real.
template <class Real>
float reference_word(float word, int32_t kernel_select) {
    const Real x = word;
    const float* k = kernel_constants;
    if (kernel_select == 0) return (float)((x + (Real)k[1]) * (Real)k[0]);
    const int terms = kernel_select == 1 ? 3 : 11;
    Real v = (x + (Real)k[1]) * (Real)k[2];
    for (int t = 1; t < terms; ++t) {
        const Real term = (x + (Real)k[2 * t + 1]) * (Real)k[2 * t + 2];
        v = (t % 2 == 1) ? v - term : v + term;
    }
    return (float)v;
}

float reference_passes(float word, int32_t kernel_select, int32_t passes, int in_double) {
    for (int32_t p = 0; p < passes; ++p)
        word = in_double ? reference_word<double>(word, kernel_select)
                         : reference_word<float>(word, kernel_select);
    return word;
}

// Distinct start values, so a word that is skipped, done twice or given
// another word's value shows.
std::vector<float> distinct_words(int32_t words) {
    std::vector<float> data((size_t)words);
    for (int32_t i = 0; i < words; ++i) data[(size_t)i] = 0.5f + 0.0004f * (float)i;
    return data;
}

// Two threads unless a test sets others: the values cannot depend on the
// team size (a test below proves it), and thousands of tiny parallel regions
// with a full team are slow on a loaded machine.
class MflopsKernels : public ::testing::Test {
protected:
    void SetUp() override {
        saved_threads = omp_get_max_threads();
        omp_set_num_threads(2);
    }
    void TearDown() override { omp_set_num_threads(saved_threads); }
    int saved_threads = 1;
};

TEST_F(MflopsKernels, FirstResultsOfTheDefaultPassCounts) {
    // The values depend only on the pass count, so a few words suffice;
    // 7 is not a multiple of 4 or of a usual thread count.
    const int32_t words = 7;
    for (const BuildCase& build : build_cases) {
        const char* const(*table)[3] =
            build.evaluates_in_double ? double_evaluated_results : single_results;
        for (int32_t k = 0; k < mflops_kernel_count; ++k) {
            for (int size = 0; size < 3; ++size) {
                SCOPED_TRACE(std::string(build.name) + " kernel " + std::to_string(k) + " passes " +
                             std::to_string(table_passes[size]));
                std::vector<float> data((size_t)words, mflops_start_value);
                run_passes(*build.set, data.data(), words, table_passes[size], k);
                EXPECT_EQ(printed(data[0]), table[k][size]);
                for (float w : data) EXPECT_EQ(w, data[0]);
                EXPECT_EQ(MflopsRun.ops_per_word, mflops_ops_per_word[k]);
            }
        }
    }
}

TEST_F(MflopsKernels, EachPassIsOneApplicationOfTheExpression) {
    // Odd and even counts: a kernel may step more than one word at a time,
    // and then its last word or two are a case of their own. The word after
    // the array must stay as it was.
    const int32_t passes = 13;
    for (int32_t words : {1, 2, 3, 1000, 1001}) {
        for (const BuildCase& build : build_cases) {
            for (int32_t k = 0; k < mflops_kernel_count; ++k) {
                SCOPED_TRACE(std::string(build.name) + " kernel " + std::to_string(k) + ", " +
                             std::to_string(words) + " words");
                std::vector<float> data = distinct_words(words + 1);
                const std::vector<float> start = data;
                run_passes(*build.set, data.data(), words, passes, k);
                for (int32_t i = 0; i < words; ++i) {
                    ASSERT_EQ(data[(size_t)i], reference_passes(start[(size_t)i], k, passes,
                                                                build.evaluates_in_double))
                        << "word " << i;
                }
                EXPECT_EQ(data[(size_t)words], start[(size_t)words]) << "the word after the array";
            }
        }
    }
}

TEST_F(MflopsKernels, OnePassAlwaysChangesTheStartValue) {
    for (const BuildCase& build : build_cases) {
        for (int32_t k = 0; k < mflops_kernel_count; ++k) {
            float word = mflops_start_value;
            run_passes(*build.set, &word, 1, 1, k);
            EXPECT_NE(word, mflops_start_value) << build.name << " kernel " << k;
        }
    }
}

TEST_F(MflopsKernels, NoWordsTouchesNothing) {
    for (const BuildCase& build : build_cases) {
        for (int32_t k = 0; k < mflops_kernel_count; ++k) {
            float guard[2] = {0.25f, 0.75f};
            build.set->kernels[k](0, kernel_constants, guard);
            build.set->kernels[k](-5, kernel_constants, guard);
            EXPECT_EQ(guard[0], 0.25f);
            EXPECT_EQ(guard[1], 0.75f);
        }
    }
}

TEST_F(MflopsKernels, ResultsDoNotDependOnTheThreadCount) {
    // 1001 words: not a multiple of 4 nor of 2 or 3 threads, so every block
    // boundary and the remainder fall mid-way.
    const int32_t words = 1001;
    const int32_t passes = 5;
    for (const BuildCase& build : build_cases) {
        if (!build.uses_openmp) continue;
        for (int32_t k = 0; k < mflops_kernel_count; ++k) {
            std::vector<float> one_thread;
            for (int threads : {1, 2, 3}) {
                SCOPED_TRACE(std::string(build.name) + " kernel " + std::to_string(k) + ", " +
                             std::to_string(threads) + " threads");
                omp_set_num_threads(threads);
                std::vector<float> data = distinct_words(words);
                run_passes(*build.set, data.data(), words, passes, k);
                std::vector<float> same((size_t)words, mflops_start_value);
                run_passes(*build.set, same.data(), words, passes, k);
                for (float w : same) ASSERT_EQ(w, same[0]);
                if (threads == 1) one_thread = data;
                EXPECT_EQ(data, one_thread);
            }
        }
    }
}

// A kernel that only records its calls, to watch what the pass loop does.
struct PassLog {
    std::vector<int32_t> words;
    std::vector<float*> data;
    std::vector<int32_t> ops_seen_at_call;
};
PassLog pass_log;
void recording_kernel(int32_t words, const float* constants, float* data) {
    EXPECT_EQ(constants, kernel_constants);
    pass_log.words.push_back(words);
    pass_log.data.push_back(data);
    pass_log.ops_seen_at_call.push_back(MflopsRun.ops_per_word);
    for (int32_t i = 0; i < words; ++i) data[i] += 1.0f;
}
const MflopsKernelSet recording_set = {"recording",
                                       {recording_kernel, recording_kernel, recording_kernel}};

TEST(MflopsPasses, EveryPassSweepsTheWholeArrayOnce) {
    float data[5] = {0, 0, 0, 0, 0};
    pass_log = PassLog();
    MflopsRun.ops_per_word = 0;
    run_passes(recording_set, data, 5, 4, 2);
    ASSERT_EQ(pass_log.words.size(), 4u);
    for (size_t p = 0; p < 4; ++p) {
        EXPECT_EQ(pass_log.words[p], 5);
        EXPECT_EQ(pass_log.data[p], data);
    }
    // ops_per_word is set after each pass, not before the first.
    EXPECT_EQ(pass_log.ops_seen_at_call[0], 0);
    EXPECT_EQ(pass_log.ops_seen_at_call[1], 32);
    EXPECT_EQ(MflopsRun.ops_per_word, 32);
    for (float w : data) EXPECT_EQ(w, 4.0f);
}

}  // namespace
